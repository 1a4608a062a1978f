/*
 * Turns player messages into armature animations, appending _animAdd to the name at the moment of
 * each play. "Idle" loops, while "YuBei" and "JumpShot" run once. A finished jump shot leads back
 * to idle through the listener added in Start. A new suffix therefore shows from the next play on,
 * not in the animation already running.
 */
#include "game/games/basketball/PlayerCtrl.h"

#include "engine/core/Object.h"

ENG_REGISTER(PlayerCtrl);

void PlayerCtrl::Reflect(eng::TypeBuilder<PlayerCtrl>& b) {
    b.Field("_animAdd", &PlayerCtrl::_animAdd)
        .Field("_bone", &PlayerCtrl::_bone)
        .Op("SetPlayAnimAdd", &PlayerCtrl::SetPlayAnimAdd);
}

void PlayerCtrl::Awake() {
    if (!_bone) _bone = GetObject().GetComponentInChildren<eng::Armature>(true);
    m_onAnim = MessageCenter::AddMsgListener(Msg::kPlayerAnim, {this, &PlayerCtrl::OnPlayerAnim});
}

void PlayerCtrl::Start() {
    if (!_bone) return;
    eng::Ref<PlayerCtrl> self(this);
    _bone->AddEventListener(eng::Armature::kComplete, [self](const eng::ArmatureEvent& e) {
        PlayerCtrl* p = self.Get();
        // With _animAdd "2" this waits for "JumpShot2"; the end of "YuBei2" does not match, so no
        // idle loop is started after getting ready.
        if (p && e.animation == "JumpShot" + p->_animAdd) p->Loop("Idle");
    });
    Loop("Idle");
}

void PlayerCtrl::Loop(const std::string& name) {
    if (_bone) _bone->Play(name + _animAdd, 0);
}

void PlayerCtrl::Once(const std::string& name) {
    if (_bone) _bone->Play(name + _animAdd, 1);
}

void PlayerCtrl::OnPlayerAnim(const MessageEntity* e) {
    const std::string key = e && e->Key ? *e->Key : std::string();
    if (key == "Idle") Loop("Idle");
    else if (key == "Ready") Once("YuBei");
    else if (key == "Shot") Once("JumpShot");
}
