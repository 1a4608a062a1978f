#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/io/WebRequest.h"
#include "game/ads/ScheduleReader.h"
#include "game/ads/WallClock.h"
#include "game/core/Singleton.h"

/// Decides whether an ad asked for at a break really shows. Three gates: the build switch isShowNative,
/// at least 30 s since the last display, and isShowInterstitial, which the remote schedule may clear
/// for this platform until the cut-off date strDateTime. The schedule is fetched once, when the
/// component starts, without holding up the frame loop. The ads themselves are the activity's
/// ("LoadMyNativeAd", "ShowMyNativeAd", "HideAllAds"). Kept across scene loads.
class UI_ShowAd : public Singleton<UI_ShowAd> {
    ENG_COMPONENT(UI_ShowAd)
    using TimePoint = WallClock::TimePoint;

    /// Minimum time between two displays, in seconds.
    static constexpr float kShowInterval = 30;
    /// Time-out of the schedule fetch, in seconds.
    static constexpr double kScheduleTimeoutSeconds = 1500;

    // Settings of the build, set in the scene.
    /// Cut-off date of the schedule (UTC, see WallClock::Parse); empty: the schedule is never read.
    std::string strDateTime;
    /// Address of the schedule document (http or https, path "/delayforall.xml"); empty for none.
    std::string delayURL;
    /// This app's name as the schedule lists it.
    std::string appName;
    /// This build's distribution platform as the schedule lists it (compared exactly).
    std::string platformName = "huawei";
    /// Ads are allowed at all in this build.
    bool isShowNative = true;
    /// The mini-game promotion entry, shown or hidden by the schedule on "huawei".
    eng::Ref<eng::Object> miniGame;
    /// The mini-game promotion entries are to be shown (read by the promotion panels).
    bool isShowMiniGame = true;

    /// The schedule allows ads now; only the schedule readers change it.
    bool isShowInterstitial = true;
    /// When the last ad was displayed; TimePoint::min() until the first display.
    TimePoint lastTimeInterval = TimePoint::min();
    /// The clock of the cut-off date and the interval (tests set "now" through it).
    WallClock clock;

    static void Reflect(eng::TypeBuilder<UI_ShowAd>& b);
    void Awake() override;
    void Start() override;
    void OnDisable() override;

    /// What the games and the shell call at their breaks: loads an ad now and shows it on the next
    /// delayed-call pass if the gates allow. The argument is not used.
    void LoadNShow(bool _nextAdDelay = false);
    void LoadNative();
    /// Calls "ShowMyNativeAd" when ads are allowed in this build.
    void ShowNative();
    /// Shows an ad when every gate allows; seconds is the minimum interval. isDelay is not used.
    void ShowNativeInterval(bool isDelay, float seconds);
    /// ShowNativeInterval(false, 30); called by name.
    void Invoke_ShowNativeAd();
    void HideNative();

    /// The schedule reader in use (started by Start): the current document form, fetched through the
    /// frame loop.
    eng::Sequence InitDelayOnlien3();
    /// The reader of the earlier document form with `app` and `plaform` elements. Nothing starts it.
    eng::Sequence InitDelayOnlien2();
    /// The earliest reader: the `app` / `plaform` form, fetched with GetHttpResponse, which holds up the
    /// frame for up to 1.5 s. Nothing starts it.
    void InitDelayOnline();
    /// Fetches url and waits for the answer for at most Timeout milliseconds (blocking). Throws
    /// std::runtime_error with the reason when there is no complete answer.
    std::string GetHttpResponse(const std::string& url, int Timeout);

    /// True while the schedule reader started by Start is running.
    bool IsReadingSchedule() const { return m_reader.Running(); }

private:
    struct Fetched {
        bool done = false;
        eng::WebResponse response;
    };
    eng::Sequence Fetch(std::string url, double timeoutSeconds, std::shared_ptr<Fetched> out);
    eng::Sequence FetchSchedule(std::shared_ptr<std::optional<std::string>> text);
    /// The cut-off date; nothing (and a log line) when strDateTime is empty or not a date.
    std::optional<TimePoint> CutOff() const;
    void SetMiniGameShown(bool shown);
    void StopReading(const ScheduleReader::Reading& reading) const;
    void CancelFetches();

    bool _isDuplicate = false;
    eng::SequenceHandle m_reader;
    std::vector<std::uint64_t> m_requests; // web requests of running readers
};
