/*
 * Decides where dragged laundry ends up, through trigger contacts and releases. A basket contact
 * sets `IsTrue` and a machine contact clears `IsCanMove`; either makes OnMouseUp leave the piece
 * alone, otherwise it returns to StartPos. Tag, key and bundle name come from virtual getters, so
 * one handler serves both colours and both stages.
 */
#include "game/chores/rooms/MoveItemClothe.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/rooms/MoveItemColorClothe.h"
#include "game/chores/rooms/MoveItemWhiteClothe.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER_DERIVED(MoveItemClothe, MoveItemBase);
ENG_REGISTER_DERIVED(MoveItemWhiteClothe, MoveItemClothe);
ENG_REGISTER_DERIVED(MoveItemColorClothe, MoveItemClothe);

void MoveItemClothe::Reflect(eng::TypeBuilder<MoveItemClothe>&) {}

void MoveItemClothe::OnMouseDown() { Finger_Tips::Instance()->CloseFinger(); }

void MoveItemClothe::SetColliderEnabled(bool on) {
    if (auto* c = GetObject().GetComponent<eng::Collider2D>()) c->SetEnabled(on);
}

void MoveItemClothe::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::Object& o = other.GetObject();
    // The base getter returns an empty tag, and the check keeps that from being compared with any
    // object.
    if (!BasketTag().empty() && o.CompareTag(std::string(BasketTag()))) {
        if (IsTrue) return;
        IsTrue = true;
        IsCanMove = false;
        eng::Log::Info("衣服掉入框音效");
        AudioManager::Instance()->PlayEffect("叠衣服1", false);
        eng::Object* slot = o.Child(kBasketSlot);
        // Without a "Pos" child the piece flies to the basket's own position.
        const eng::Vec3 target = slot ? slot->GetTransform().Position() : o.GetTransform().Position();
        Tweener = eng::Tweens::DOMove(GetTransform(), target, kFlySeconds);
        // Shrinking takes 1.5 s against 1 s of flight, so the piece is still vanishing for 0.5 s
        // after it arrives.
        eng::Tweens::DOScale(GetTransform(), 0.0f, kVanishSeconds);
        if (auto* sprite = GetObject().GetComponent<eng::SpriteRenderer>()) eng::Tweens::DOFade(*sprite, 0.0f, kVanishSeconds);
        MessageCenter::DispatchMessage(Msg::kSortClothe, MessageEntity(std::string(Key())));
        return;
    }
    // The name test keeps single garments from counting as a wash.
    if (o.CompareTag(kMachineTag) && GetObject().Name() == BundleName()) {
        if (!IsCanMove) return;
        eng::Log::Info("衣服放入洗衣机音效");
        AudioManager::Instance()->PlayEffect("叠衣服3", false);
        // The bundle exists for another 0.4 s; the cleared flag stops a second contact from
        // sending kWashClothe again.
        IsCanMove = false;
        Tweener = {};
        GetTransform().SetPosition(o.GetTransform().Position());
        MessageCenter::DispatchMessage(Msg::kWashClothe, MessageEntity(std::string(Key())));
        GetWorld().Destroy(GetObject(), kBundleGoneSeconds);
    }
}

void MoveItemClothe::OnMouseUp() {
    if (IsTrue || !IsCanMove) return;
    // Home again with the collider off, so that nothing it crosses on the way counts.
    SetColliderEnabled(false);
    SetSortingOrder(OriginSortingOrder);
    eng::Ref<MoveItemClothe> self(this);
    eng::Tweens::DOScale(GetTransform(), OriginScale, kHomeSeconds);
    Tweener = eng::Tweens::DOMove(GetTransform(), StartPos, kHomeSeconds).OnComplete([self] {
        if (self) self->SetColliderEnabled(true);
    });
}
