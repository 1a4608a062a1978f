#pragma once
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// One celebration screen: the title pops in, then the left figure plays its entrance, then the right
/// one; once both have and the spoken lines are over (or at once on skip) the player is taken to the
/// chore selection and the screen goes 1 s later. Leaving counts the screen in "GamePlayTimes" and
/// sets "PlayTimes" to 1.
class Game_Animations : public eng::Component {
    ENG_COMPONENT(Game_Animations)
    /// Where the player goes when the screen is left.
    static constexpr const char* kSelectionScene = "关卡选择";
    /// Seconds the screen stays after it has been left.
    static constexpr float kDestroyDelay = 1;

    /// The clip animations of the two figure objects (set in the template); the figures start hidden.
    eng::Ref<eng::ClipAnimation> animationLeft;
    eng::Ref<eng::ClipAnimation> animationRight;
    /// The screen's tintable images.
    std::vector<eng::Ref<eng::Image>> imgs;
    eng::Ref<eng::Button> _btnSkip;
    eng::Ref<eng::Text> _txtTitle;
    /// Localization key of the title.
    std::string TitleKey;

    /// The figures' armatures, found at start among the figure objects' children.
    eng::Ref<eng::Armature> _leftBone;
    eng::Ref<eng::Armature> _rightBone;
    /// Both figures have played their entrance.
    bool _isAnimFinish = false;
    /// "GamePlayTimes" as read at start.
    int _playTimes = 0;

    static void Reflect(eng::TypeBuilder<Game_Animations>& b);
    void Start() override;
    void Update() override;

    /// The skip button's action: leaves at once and stops the spoken lines.
    void OnSkip();
    /// True once the screen has been left (by skip or at its end).
    bool HasLeft() const { return _hasLeft; }

private:
    void BeginLeft();
    void OnLeftComplete();
    void OnRightComplete();
    void LeaveScreen();
    /// Plays "first" once if the figure has it, else "fallback" once if it has that; returns the name
    /// played, or empty.
    static std::string PlayEntrance(eng::Armature& bone, const char* first, const char* fallback);
    /// Loops "Step" (or, for a figure without it, the entrance it played) with its stored play count.
    static void PlayLoop(eng::Armature& bone, const std::string& entrance);

    std::string _leftEntrance, _rightEntrance;
    bool _leftDone = false;
    bool _hasLeft = false;
};
