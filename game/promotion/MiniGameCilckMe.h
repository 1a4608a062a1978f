#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

/// The mini-game tip pop-up: speaks its line, swings a finger towards the mini-game entry five times and
/// removes itself after kLifeSeconds.
class MiniGameCilckMe : public eng::Component {
    ENG_COMPONENT(MiniGameCilckMe)
    /// The spoken line.
    std::string soundName = "点击这里还有好玩的游戏哦";
    /// The pointing finger.
    eng::Ref<eng::RectTransform> imageFinger;

    static constexpr float kFingerX = 500, kSwingSeconds = 0.8f, kLifeSeconds = 4;
    static constexpr int kSwings = 5;

    static void Reflect(eng::TypeBuilder<MiniGameCilckMe>& b) {
        b.Field("soundName", &MiniGameCilckMe::soundName).Field("imageFinger", &MiniGameCilckMe::imageFinger);
    }
    void Start() override;
};
