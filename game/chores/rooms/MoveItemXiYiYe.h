#pragma once
#include "engine/anim/Armature.h"
#include "engine/core/Ref.h"
#include "game/chores/framework/MoveItemBase.h"

/// The detergent bottle (added by XiYiFuMgr once the lid is open). It follows the finger without growing
/// and stays wherever it is let go; touching the drawer ("XiYiYeCol") it stands over it, tips out its
/// detergent ("PourAll"), goes back where it started and, 1 s later, sends "倒完洗衣液".
class MoveItemXiYiYe : public MoveItemBase {
    ENG_COMPONENT(MoveItemXiYiYe)
    static constexpr const char* kDrawerTag = "XiYiYeCol";
    static constexpr const char* kPourAnimation = "PourAll";
    static constexpr float kAbove = 0.5f;
    static constexpr float kSoundDelay = 1.0f;
    static constexpr float kBackSeconds = 0.5f;
    static constexpr float kDoneDelay = 1.0f;

    /// The bottle's armature (its own object's).
    eng::Ref<eng::Armature> _bone;
    /// The bottle's position when the component starts.
    eng::Vec2 _originPos;

    static void Reflect(eng::TypeBuilder<MoveItemXiYiYe>& b);

    bool Poured() const { return m_poured; }

protected:
    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnDestroy() override;

private:
    void OnPourComplete();
    int m_listener = 0;
    bool m_poured = false;
};
