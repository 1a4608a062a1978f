/*
 * Steps through two lists of garments as messages come in. OnNextClothe destroys the ironed
 * garment and shows the one at the next _index, or opens the folding stage after a delay when none
 * is left. OnNextStep slides the folded garment out, and the end of that slide advances _dieIndex
 * and brings in the next. Callbacks that use the component hold a Ref to it and test it first,
 * since it may be gone by then.
 */
#include "game/chores/rooms/TangDieMgr.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/Tips_Touch.h"
#include "game/chores/framework/TouchPoint.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(TangDieMgr);

namespace {
constexpr eng::Vec2 kFirstHintEnd{1, -1};

void Show(const eng::Ref<eng::Object>& o, bool shown) {
    if (eng::Object* obj = o.Get()) obj->SetActive(shown);
}
} // namespace

void TangDieMgr::Reflect(eng::TypeBuilder<TangDieMgr>& b) {
    b.Field("_clothes", &TangDieMgr::_clothes)
        .Field("_dieClotheObj", &TangDieMgr::_dieClotheObj)
        .Field("_dieClothes", &TangDieMgr::_dieClothes)
        .Field("_index", &TangDieMgr::_index)
        .Field("_dieIndex", &TangDieMgr::_dieIndex);
}

void TangDieMgr::Awake() {
    m_onNextClothe = MessageCenter::AddMsgListener(Msg::kNextClothe, {this, &TangDieMgr::OnNextClothe});
    m_onNextStep = MessageCenter::AddMsgListener(Msg::kNextStep, {this, &TangDieMgr::OnNextStep});
}

void TangDieMgr::Start() { Finger_Tips::Instance()->ShowFinger(kFirstHintEnd, 2, true); }

void TangDieMgr::OnDestroy() { m_slide = {}; }

void TangDieMgr::Update() {
    if (TouchPoint::Down() && Finger_Tips::Instance()->IsShown()) Finger_Tips::Instance()->CloseFinger();
}

void TangDieMgr::OnNextClothe(const MessageEntity*) {
    // With three garments last is 2: two messages move _index to 1 and then 2, and the third
    // destroys garment 2 and starts the delay. An empty list gives -1 and goes straight to the
    // delay.
    const int last = static_cast<int>(_clothes.size()) - 1;
    if (_index < last) {
        if (eng::Object* o = _clothes[static_cast<size_t>(_index)].Get()) GetWorld().Destroy(*o);
        ++_index;
        Show(_clothes[static_cast<size_t>(_index)], true);
        return;
    }
    if (last >= 0)
        if (eng::Object* o = _clothes[static_cast<size_t>(last)].Get()) GetWorld().Destroy(*o);
    eng::Ref<TangDieMgr> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kFoldStageDelay, [self] {
        if (self) Show(self->_dieClotheObj, true);
    });
}

void TangDieMgr::OnNextStep(const MessageEntity* msg) {
    // Steps with another key are ignored here, and their touch hint stays open.
    if (!msg || msg->Key != kFoldStep) return;
    Tips_Touch::Instance()->Close();
    eng::Log::Info("下一件");
    const int last = static_cast<int>(_dieClothes.size()) - 1;
    // The last garment is not slid out; its fold ends the level, once, guarded by m_ended. An
    // empty list has last = -1, so the first fold ends the level.
    if (_dieIndex >= last) {
        if (m_ended) return;
        m_ended = true;
        MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
        WaitToDoSomething::Instance()->WaitForTimeToDo(
            kEndDelay, [] { MessageCenter::DispatchMessage(Msg::kPlayGameEndAnim, MessageEntity(std::string(kLevelKey))); });
        return;
    }
    eng::Object* current = _dieClothes[static_cast<size_t>(_dieIndex)].Get();
    if (!current) return;
    const eng::Vec3 p = current->GetTransform().Position();
    eng::Ref<TangDieMgr> self(this);
    eng::Ref<eng::Object> leaving(current);
    // The slide changes x alone. _dieIndex moves on only when it completes, so until then it still
    // names the leaving garment.
    m_slide = eng::Tweens::DOMove(current->GetTransform(), {kOutX, p.y, p.z}, kSlideSeconds).OnComplete([self, leaving] {
        if (!self) return;
        if (eng::Object* o = leaving.Get()) self->GetWorld().Destroy(*o);
        ++self->_dieIndex;
        eng::Object* next = self->_dieClothes[static_cast<size_t>(self->_dieIndex)].Get();
        if (!next) return;
        next->SetActive(true);
        const eng::Vec3 q = next->GetTransform().Position();
        // The next garment slides from wherever the scene placed it to x = 0, keeping its own y
        // and z.
        self->m_slide = eng::Tweens::DOMove(next->GetTransform(), {0, q.y, q.z}, kSlideSeconds);
        eng::Log::Info("衣服入场音效");
        AudioManager::Instance()->PlayEffect("抖被子", false);
    });
}
