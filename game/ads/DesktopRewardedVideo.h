#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/ActivityBridge.h"

namespace eng {
class Armature;
class Button;
class Image;
class Object;
class Text;
} // namespace eng

/// The desktop's stand-in for the phone's rewarded videos. It answers the activity's "InitVideoAds"
/// with LoadSuccessBasketBall (or LoadFailBasketBall when the project says there is no video), and
/// "ShowVideoAD" with a full-screen card over everything, marked "广告 Ad": the mascot dancing on a
/// little stage and a progress bar that fills over kVideoSeconds of real time. Reaching the end calls
/// AfterVideoBasketBall and then CloseWatchVideo; the close button, which works from the first frame,
/// ends it early with FailVideoBasketBall. With no video, "ShowVideoAD" calls ShowLoadFail. The answers
/// go back through ActivityBridge::SendToGame to WatchVideoContinue::kObjectName. It opens nothing and
/// sends nothing anywhere. The card lives on a persistent object of its own, made on first use.
///
/// assets/project.json: `"rewardedVideo": {"available": false}` makes the stand-in report no video.
class DesktopRewardedVideo : public eng::Component {
    ENG_COMPONENT(DesktopRewardedVideo)
    /// Length of the stand-in video, in unscaled seconds.
    static constexpr float kVideoSeconds = 5;
    /// Name of the card's own object.
    static constexpr const char* kObjectName = "DesktopRewardedVideo";

    /// Seconds of the video played so far (real time).
    float played = 0;

    static void Reflect(eng::TypeBuilder<DesktopRewardedVideo>& b);

    /// Adds "InitVideoAds" and "ShowVideoAD" to the activity when it is the desktop one (once).
    static void RegisterHandlers(eng::ActivityBridge& activity);
    /// False when assets/project.json sets rewardedVideo.available to false.
    static bool VideoAvailable();
    /// The stand-in of the current world, made on first use; nullptr when there is no world.
    static DesktopRewardedVideo* Current();

    /// Shows the card from the beginning (a card already playing goes on).
    void Play();
    /// The close button: ends the video early.
    void Close();
    bool IsPlaying() const;

    /// The card's close button (null before the first Play).
    eng::Button* CloseButton() const { return m_close.Get(); }

    void Update() override;

private:
    void Build();
    void Finish(bool watched);

    eng::Ref<eng::Object> m_card;
    eng::Ref<eng::Image> m_fill;
    eng::Ref<eng::Text> m_seconds;
    eng::Ref<eng::Armature> m_dancer;
    eng::Ref<eng::Button> m_close;
    int m_shownSeconds = -1;
};
