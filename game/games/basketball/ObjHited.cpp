/*
 * Plays the hit animation on the first collision and then stays quiet until kNextBall clears
 * _isHit; the colliding object is not checked, so any body counts.
 */
#include "game/games/basketball/ObjHited.h"

#include "engine/core/Object.h"

ENG_REGISTER(ObjHited);

void ObjHited::Reflect(eng::TypeBuilder<ObjHited>& b) { b.Field("_bone", &ObjHited::_bone).Field("_isHit", &ObjHited::_isHit); }

void ObjHited::Awake() {
    _bone = GetObject().GetComponentInChildren<eng::Armature>(true);
    m_onNextBall = MessageCenter::AddMsgListener(Msg::kNextBall, {this, &ObjHited::OnNextBall});
}

void ObjHited::OnCollisionEnter2D(const eng::Collision2D&) {
    if (_isHit) return;
    if (_bone) _bone->Play("Hit", 1);
    _isHit = true;
}
