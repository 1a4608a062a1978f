/*
 * Takes the bottle from drag to pour to return. The drawer's trigger ends the drag, sets the
 * bottle above the drawer and plays the pour; the armature's complete event, or a direct call when
 * the animation cannot play, leads to `OnPourComplete`, which sends the bottle back and schedules
 * the message. `IsCanMove` guards the first half and `m_poured` the second.
 */
#include "game/chores/rooms/MoveItemXiYiYe.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/TipsManager.h"
#include "game/chores/framework/TouchPoint.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER_DERIVED(MoveItemXiYiYe, MoveItemBase);

void MoveItemXiYiYe::Reflect(eng::TypeBuilder<MoveItemXiYiYe>& b) {
    b.Field("_bone", &MoveItemXiYiYe::_bone).Field("_originPos", &MoveItemXiYiYe::_originPos);
}

void MoveItemXiYiYe::Start() {
    MoveItemBase::Start();
    _originPos = GetTransform().Position().XY();
    _bone = GetObject().GetComponent<eng::Armature>();
}

void MoveItemXiYiYe::OnDestroy() {
    // An `m_listener` of 0 means that no pour has registered a listener, so there is nothing to
    // remove.
    if (eng::Armature* a = _bone.Get(); a && m_listener) a->RemoveEventListener(m_listener);
    MoveItemBase::OnDestroy();
}

void MoveItemXiYiYe::OnMouseDown() { TipsManager::Instance()->Clear(); }

void MoveItemXiYiYe::OnMouseDrag() {
    if (!IsCanMove) return;
    const eng::Vec3 p = TouchPoint::World();
    GetTransform().SetPosition({p.x + Offest.x, p.y + Offest.y, 0});
}

void MoveItemXiYiYe::OnMouseUp() {
    // Its arrow, among the children: the others draw the bottle's armature and must stay.
    TipsManager* tips = TipsManager::Instance();
    for (const auto& arrow : tips->Arrows()) {
        eng::Object* a = arrow.Get();
        if (a && a->Parent() == &GetObject()) {
            tips->Close(a);
            return;
        }
    }
}

void MoveItemXiYiYe::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!IsCanMove || !other.GetObject().CompareTag(kDrawerTag)) return;
    // `OnMouseDrag` checks the same flag, so a finger still down cannot pull the bottle away while
    // it pours.
    IsCanMove = false;
    WaitToDoSomething::Instance()->WaitForTimeToDo(kSoundDelay, [] {
        eng::Log::Info("倒洗衣液音效");
        AudioManager::Instance()->PlayEffect("倒水调整前", false);
    });
    const eng::Vec3 drawer = other.GetTransform().Position();
    GetTransform().SetPosition({drawer.x, drawer.y + kAbove, 0});
    eng::Armature* bone = _bone.Get();
    if (!bone || !bone->Play(kPourAnimation, 1)) {
        eng::Log::Warning("the detergent bottle has no PourAll to play");
        // No complete event will come without an animation, so the end is called by hand;
        // otherwise the bottle would stay at the drawer and the message would not go out.
        OnPourComplete();
        return;
    }
    eng::Ref<MoveItemXiYiYe> self(this);
    m_listener = bone->AddEventListener(eng::Armature::kComplete, [self](const eng::ArmatureEvent&) {
        if (self) self->OnPourComplete();
    });
}

void MoveItemXiYiYe::OnPourComplete() {
    // A repeated complete event would otherwise start the return again and send the message twice.
    if (m_poured) return;
    m_poured = true;
    eng::Log::Info("播放完了");
    Tweener = eng::Tweens::DOMove(GetTransform(), {_originPos.x, _originPos.y, 0}, kBackSeconds);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kDoneDelay,
                                                   [] { MessageCenter::DispatchMessage(Msg::kDetergentPoured, nullptr); });
}
