#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// Shows the celebration screen of a finished chore on "PLAY_GAMEEND_ANIM": a copy of that chore's
/// template under its own object, tinted at random, with the chore's three spoken lines. Lives for the
/// whole run (it marks its object persistent); a copy made later (the entrance opened again) destroys
/// its own object, so exactly one listens at a time. Put it on a root canvas object.
class GameEnd : public eng::Component {
    ENG_COMPONENT(GameEnd)
    /// The chores, in the order of prefAnimations; each speaks lines "<chore>1" to "<chore>3".
    static constexpr std::array<const char*, 5> kLevels{"整理房间", "清洁客厅", "晾洗衣服", "烫叠衣服", "清洁厕所"};

    /// Possible tints of the screen's images (one is picked per screen); empty leaves them as they are.
    std::vector<eng::Color> colors;
    /// Possible tints of the skip button; empty leaves it as it is.
    std::vector<eng::Color> BtnColors;
    /// Template paths of the five celebration screens, in the order of kLevels.
    std::vector<std::string> prefAnimations;
    /// The screen made last; absent at first and once it is gone.
    eng::Ref<eng::Object> _obj;

    static void Reflect(eng::TypeBuilder<GameEnd>& b);
    void Awake() override;

    /// The one GameEnd of the run, or nullptr.
    static GameEnd* Instance() { return s_instance.Get(); }
    /// Index of a chore in kLevels, or -1.
    static int LevelIndex(const std::string& key);

    /// The handler of "PLAY_GAMEEND_ANIM": entity Key names the finished chore; other keys are ignored.
    void OnPlayGameEndAnim(const MessageEntity* me);

private:
    MessageCenter::Subscription m_onPlay;
    inline static eng::Ref<GameEnd> s_instance;
};
