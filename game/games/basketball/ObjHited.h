#pragma once
#include "engine/anim/Armature.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// Scenery that shakes ("Hit") when a ball bumps into it, once per ball.
class ObjHited : public eng::Component {
    ENG_COMPONENT(ObjHited)
    eng::Ref<eng::Armature> _bone;
    bool _isHit = false;

    static void Reflect(eng::TypeBuilder<ObjHited>& b);
    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    void OnNextBall(const MessageEntity*) { _isHit = false; }
    MessageCenter::Subscription m_onNextBall;
};
