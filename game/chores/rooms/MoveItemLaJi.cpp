/*
 * Handles a piece dragged to the bin, with `IsTrue` choosing between its two endings. Touching the
 * bin sets it and starts the flight, the fade and the message at once; a release without it slides
 * the piece home. The bin is looked up once at start and its scale saved, so that a release can
 * bring back the size it had.
 */
#include "game/chores/rooms/MoveItemLaJi.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER_DERIVED(MoveItemLaJi, MoveItemBase);

void MoveItemLaJi::Reflect(eng::TypeBuilder<MoveItemLaJi>&) {}

void MoveItemLaJi::Start() {
    MoveItemBase::Start();
    if (eng::Object* bin = GetWorld().FindWithTag(kBinTag)) {
        _transLaJiTong = bin;
        _LJTOriginScale = bin->GetTransform().LocalScale();
    } else {
        eng::Log::Info(std::string("找不到垃圾桶 ") + kBinTag);
    }
}

void MoveItemLaJi::OnMouseDown() {
    // The first child is the hint arrow standing over the piece.
    if (eng::Object* arrow = GetObject().Child(0)) GetWorld().Destroy(*arrow);
    if (_transLaJiTong) eng::Tweens::DOScale(_transLaJiTong->GetTransform(), 1.0f, kBinSeconds);
}

void MoveItemLaJi::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.GetObject().CompareTag(kBinTag)) return;
    // Only the first touch of the bin counts: a piece on its way in is already out of play.
    if (IsTrue) return;
    IsTrue = true;
    // The release that follows checks this flag and `IsTrue`: a home tween started then would pull
    // on the same transform as the flight.
    IsCanMove = false;
    if (GetObject().Name().find(kPaperMark) != std::string::npos) {
        eng::Log::Info("播放纸屑音效");
        AudioManager::Instance()->PlayEffect("垃圾纸巾", false);
    } else {
        eng::Log::Info("播放水瓶音效");
        AudioManager::Instance()->PlayEffect("垃圾瓶子", false);
    }
    eng::Object* slot = other.GetObject().Child(kBinSlot);
    // A bin without the "Pos" child takes the piece at its own position.
    const eng::Vec3 target = slot ? slot->GetTransform().Position() : other.GetTransform().Position();
    Tweener = eng::Tweens::DOMove(GetTransform(), target, kFlySeconds);
    // The shrinking outlasts the flight: the piece arrives after 1 s and has 0.5 s left to vanish
    // in the bin.
    eng::Tweens::DOScale(GetTransform(), 0.0f, kVanishSeconds);
    if (auto* sprite = GetObject().GetComponent<eng::SpriteRenderer>()) eng::Tweens::DOFade(*sprite, 0.0f, kVanishSeconds);
    MessageCenter::DispatchMessage(Msg::kPickedRubbish, nullptr);
}

void MoveItemLaJi::OnMouseUp() {
    if (!IsTrue && IsCanMove) {
        Tweener = eng::Tweens::DOMove(GetTransform(), StartPos, kHomeSeconds);
        eng::Tweens::DOScale(GetTransform(), OriginScale, kShrinkSeconds);
    }
    if (_transLaJiTong) eng::Tweens::DOScale(_transLaJiTong->GetTransform(), _LJTOriginScale, kBinSeconds);
}
