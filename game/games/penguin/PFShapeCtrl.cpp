/*
 * Looks after a shape from its creation to its drop. CollectPoints gathers the guide points and
 * picture, trigger contacts are counted in _count to fade the shape and block the drop button, and
 * a timer asks for the hand hint. Whereabouts ends the placing by making the shape solid,
 * restoring its look and withdrawing its hint.
 */
#include "game/games/penguin/PFShapeCtrl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/games/penguin/PFMgr.h"
#include "game/games/penguin/PFOnClickCtrl.h"

ENG_REGISTER(PFShapeCtrl);

void PFShapeCtrl::Reflect(eng::TypeBuilder<PFShapeCtrl>& b) {
    b.Field("_pos", &PFShapeCtrl::_pos)
        .Field("_sprite", &PFShapeCtrl::_sprite)
        .Field("_color", &PFShapeCtrl::_color)
        .Field("_count", &PFShapeCtrl::_count)
        .Field("_time", &PFShapeCtrl::_time)
        .Field("_isTips", &PFShapeCtrl::_isTips);
}

void PFShapeCtrl::CollectPoints() {
    // The hand calls this right after creating the shape and Start calls it again; the second call
    // returns at once.
    if (m_collected) return;
    m_collected = true;
    // Child names count from 1 and the vector from 0, so "Point1" goes to _pos[0].
    for (size_t i = 1; i <= _pos.size(); ++i) _pos[i - 1] = eng::Ref<eng::Object>(GetObject().Child("Point" + std::to_string(i)));
    if (eng::Object* picture = GetObject().Child("图片")) {
        _sprite = eng::Ref<eng::SpriteRenderer>(picture->GetComponent<eng::SpriteRenderer>());
        if (_sprite) _color = _sprite->color;
    }
}

void PFShapeCtrl::Start() { CollectPoints(); }

void PFShapeCtrl::Update() {
    if (_isTips) return;
    _time += GetWorld().DeltaTime();
    if (_time >= kTipsSeconds) {
        // The flag stops the timer after one request and also tells Whereabouts that there is a
        // hint to take back.
        _isTips = true;
        MessageCenter::DispatchMessage(Msg::kPFOnTipsHand, MessageEntity(std::nullopt, true));
    }
}

void PFShapeCtrl::SetOverlapLook(bool overlapping) {
    // A contact may come before Start, so the picture is looked up here if that has not been done.
    CollectPoints();
    if (!_sprite) return;
    eng::Color c = _color;
    c.a = overlapping ? 0.5f : 1.0f;
    _sprite->color = c;
    if (eng::Object* marker = _sprite->GetObject().Child(0)) marker->SetActive(overlapping);
}

// Contacts reach disabled components too; a dropped shape (its component disabled) no longer speaks
// for the shape being placed.
void PFShapeCtrl::OnTriggerEnter2D(eng::Collider2D&) {
    if (!Enabled()) return;
    ++_count;
    SetOverlapLook(true);
    if (PFMgr::Instance && PFMgr::Instance->_onClickScr) PFMgr::Instance->_onClickScr->SetIsShape(true);
}

void PFShapeCtrl::OnTriggerExit2D(eng::Collider2D&) {
    if (!Enabled()) return;
    --_count;
    // Overlapping two colliders gives a count of 2; leaving one gives 1 and the shape stays
    // blocked until the other is left too.
    if (_count > 0) return;
    SetOverlapLook(false);
    if (PFMgr::Instance && PFMgr::Instance->_onClickScr) PFMgr::Instance->_onClickScr->_isShape = false;
}

void PFShapeCtrl::Whereabouts() {
    // While being placed, the colliders are triggers and pass through things; from here on they
    // push back, so the shape can come to rest.
    for (auto* col : GetObject().GetComponentsInChildren<eng::Collider2D>(true)) col->isTrigger = false;
    if (auto* body = GetObject().GetComponent<eng::Rigidbody2D>()) {
        body->bodyType = eng::BodyType::Dynamic;
        // A sleeping body would not start to fall by itself.
        body->WakeUp();
    }
    SetOverlapLook(false);
    // The hint is withdrawn only if this shape asked for it.
    if (_isTips) MessageCenter::DispatchMessage(Msg::kPFOnTipsHand, MessageEntity(std::nullopt, false));
}
