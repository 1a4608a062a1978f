#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

/// Drives the shell's demo scene: announces a finished chore ("PLAY_GAMEEND_ANIM" with the chore as its
/// key) from a button, or once after a delay, as the chore scenes do when their last task is done.
class ShellDemoCtrl : public eng::Component {
    ENG_COMPONENT(ShellDemoCtrl)
    /// The chore announced automatically; empty for none.
    std::string autoKey;
    /// Seconds of game time before autoKey is announced.
    float autoDelay = 1;

    static void Reflect(eng::TypeBuilder<ShellDemoCtrl>& b);
    void Start() override;

    /// Sends "PLAY_GAMEEND_ANIM" with key.
    void Celebrate(const std::string& key);

private:
    eng::Sequence AnnounceLater();
};
