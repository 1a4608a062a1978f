#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The detergent lid on the washing machine, a plain press target (added by XiYiFuMgr when its turn
/// comes). The first press lifts it off to (-1.5, 3) over 1 s and then sends "加洗衣液"; later presses do
/// nothing. On "倒完洗衣液" it goes back where it was over 0.5 s.
class MoveItemGaiZi : public eng::Component {
    ENG_COMPONENT(MoveItemGaiZi)
    static constexpr float kOpenSeconds = 1.0f;
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr eng::Vec3 kOpenPos{-1.5f, 3, 0};

    /// The lid's position when the component starts.
    eng::Vec2 _originPos;
    /// The lid has been opened.
    bool _isRun = false;
    eng::Tween _tweener;

    static void Reflect(eng::TypeBuilder<MoveItemGaiZi>& b);
    void Start() override;
    void OnMouseDown() override;
    void OnDestroy() override;

private:
    void OnPoured(const MessageEntity* msg);
    MessageCenter::Subscription m_onPoured;
};
