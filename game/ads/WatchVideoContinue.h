#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class ActivityBridge;
class Button;
class Image;
class Object;
} // namespace eng

/// The watch-a-video-to-continue panel the arcade games share. A game opens it with SetContinueUI(0,
/// true) when it offers a second chance; yes asks the activity for a rewarded video ("ShowVideoAD"),
/// and the activity reports back by calling this component's operations by name on the object named
/// kObjectName (ActivityBridge::SendToGame). A watched video runs a short countdown and then sends the
/// continue messages (Msg::kPillWatchVideoContinue, kMVContinuePFPenguin, kWVContinueBasketball, in
/// that order); no, a failed video or the load-failure panel's button send the exit messages
/// (Msg::kPillWatchVideoExit, kWVExitBasketball). The panel does not know which game opened it: each
/// game listens for its own message. Every way of closing sets the time scale back to 1.
///
/// One opening has one outcome: once it has been decided (continue or exit), further reports of the
/// activity for the same opening are logged and ignored, and yes asks for one video at a time.
/// One in each game scene, as the template "WatchVideoContinue" (a root object of that name).
class WatchVideoContinue : public eng::Component {
    ENG_COMPONENT(WatchVideoContinue)
    /// The name of the object the activity calls back (agreed with the activity; do not rename).
    static constexpr const char* kObjectName = "WatchVideoContinue";

    /// The panel of the current scene (set when its object is created); nullptr when there is none.
    static WatchVideoContinue* Instance() { return s_instance.Get(); }
    /// Cleared by CloseWatchVideo; nothing in the game reads it.
    static inline bool IsWatchVideo = false;
    /// Whether the activity last reported a rewarded video ready (the runner asks before it offers the
    /// panel). True until a report says otherwise; kept for the whole run.
    static inline bool IsLoadSuccess = true;

    // Set in the scene.
    /// The panel, hidden until opened.
    eng::Ref<eng::Object> _continueUI;
    /// The yes and no buttons.
    eng::Ref<eng::Button> _continuebtn;
    eng::Ref<eng::Button> _exitBtn;
    /// The panel's title image; its parent object is the panel frame, which carries an image too.
    eng::Ref<eng::Image> _textIsChinese;
    /// The load-failure panel (shown when no video can be played) and its button.
    eng::Ref<eng::Object> _showloadfailUI;
    eng::Ref<eng::Button> _showloadfailbtn;
    /// The countdown image and its digits (sprite resource paths), shown last to first.
    eng::Ref<eng::Image> _reciprocalUI;
    std::vector<std::string> _reciprocalPres;
    /// Rewarded videos are used in this build; when false the activity is not asked to prepare them.
    bool _watchVideoContinue = false;
    /// The attention picture that blinks and the television icon that wobbles while the panel is open.
    eng::Ref<eng::Image> _jingGao;
    eng::Ref<eng::Object> _TV;

    // Run time.
    /// The activity, fetched before each call into it (null before the first).
    eng::ActivityBridge* ajc = nullptr;
    /// The index the opener passed.
    std::int32_t _dgindex = 0;
    /// The panel's looping animations have been started (they are started once per panel).
    bool _continueBtnAnim = false;

    static void Reflect(eng::TypeBuilder<WatchVideoContinue>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Opens the panel. dgindex is kept for the opener; b is not used.
    void SetContinueUI(int dgindex = 0, bool b = true);
    /// Yes: asks the activity for a rewarded video. The panel stays until the activity answers.
    void WatchVideoBasketBall();

    // Called back by the activity by name, none with an argument.
    /// A rewarded video has been loaded.
    void LoadSuccessBasketBall();
    /// Loading a rewarded video failed.
    void LoadFailBasketBall();
    /// The video was watched to the end: the countdown, then the continue messages.
    void AfterVideoBasketBall();
    /// The video failed or was abandoned: the exit messages.
    void FailVideoBasketBall();
    /// No video can be shown: the load-failure panel replaces the panel.
    void ShowLoadFail();
    /// The video was closed.
    void CloseWatchVideo();

    /// Where the panel stands: closed, open (asking), waiting for the video, counting down, or showing
    /// the load-failure panel.
    enum class Stage { Closed, Open, Waiting, Countdown, LoadFail };
    Stage CurrentStage() const { return m_stage; }
    /// The running countdown, when there is one.
    bool IsCountingDown() const { return m_countdown.Running(); }

private:
    /// SetContinueUI(dgindex, true), for calls by name (scene bindings, scripts).
    void OpenByName(int dgindex);
    void OnNo();
    void OnLoadFailButton();
    void StartLoops();
    void SendContinue();
    void SendExit();
    eng::Sequence Countdown();
    /// The time scale back to 1, the panel hidden and the stage closed.
    void Close(eng::Object* panel);

    inline static eng::Ref<WatchVideoContinue> s_instance;
    Stage m_stage = Stage::Closed;
    eng::SequenceHandle m_countdown;
    std::vector<eng::Tween> m_loops;
};
