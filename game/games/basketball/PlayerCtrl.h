#pragma once
#include <string>

#include "engine/anim/Armature.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The player character: idles, gets ready at a press and jumps to shoot at a throw, in the outfit
/// of the level (the animation-name suffix "", "2" or "3").
class PlayerCtrl : public eng::Component {
    ENG_COMPONENT(PlayerCtrl)
    std::string _animAdd;
    eng::Ref<eng::Armature> _bone;

    static void Reflect(eng::TypeBuilder<PlayerCtrl>& b);
    void Awake() override;
    void Start() override;
    void SetPlayAnimAdd(std::string animAdd) { _animAdd = std::move(animAdd); }

private:
    void OnPlayerAnim(const MessageEntity* e);
    void Loop(const std::string& name);
    void Once(const std::string& name);
    MessageCenter::Subscription m_onAnim;
};
