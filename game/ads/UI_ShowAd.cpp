/*
 * Decides whether a native ad may be shown and passes the load, show and hide requests to the
 * current activity. Start runs InitDelayOnlien3, which fetches the remote schedule through
 * FetchSchedule, has ScheduleReader read it and sets isShowInterstitial from the entries for
 * platformName. ShowNativeInterval later consults that flag, together with isShowNative and the
 * time of the last display. InitDelayOnlien2 and InitDelayOnline read the app-based layout and
 * differ in what they do when reading fails. Requests in flight are kept in m_requests so that
 * disabling the component can cancel them.
 */
#include "game/ads/UI_ShowAd.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/WebClient.h"
#include "engine/platform/ActivityBridge.h"
#include "game/ads/DesktopNativeAdCard.h"

ENG_REGISTER(UI_ShowAd);

namespace {

using Log = eng::Log;

const char* Flag(bool b) { return b ? "True" : "False"; }

// The current form: `platform` two levels below its app entry, app names compared in lower case.
constexpr ScheduleReader::Rules kCurrentForm{ScheduleReader::Layout::PlatformInGroup, true};
constexpr ScheduleReader::Rules kAppForm{ScheduleReader::Layout::PlaformInApp, true};
// With false the app's name is searched for exactly as set, so "LittleHelpers" is not found in a
// document that says "littlehelpers".
constexpr ScheduleReader::Rules kEarliestForm{ScheduleReader::Layout::PlaformInApp, false};
constexpr int kEarliestTimeoutMs = 1500;

} // namespace

// LoadNShow passes the string "Invoke_ShowNativeAd" to Invoke, so a change to that name has to be
// made in both places.
void UI_ShowAd::Reflect(eng::TypeBuilder<UI_ShowAd>& b) {
    b.Field("isShowInterstitial", &UI_ShowAd::isShowInterstitial)
        .Field("strDateTime", &UI_ShowAd::strDateTime)
        .Field("delayURL", &UI_ShowAd::delayURL)
        .Field("appName", &UI_ShowAd::appName)
        .Field("platformName", &UI_ShowAd::platformName)
        .Field("isShowNative", &UI_ShowAd::isShowNative)
        .Field("miniGame", &UI_ShowAd::miniGame)
        .Field("isShowMiniGame", &UI_ShowAd::isShowMiniGame)
        .Op("LoadNShow", &UI_ShowAd::LoadNShow)
        .Op("LoadNative", &UI_ShowAd::LoadNative)
        .Op("ShowNative", &UI_ShowAd::ShowNative)
        .Op("Invoke_ShowNativeAd", &UI_ShowAd::Invoke_ShowNativeAd)
        .Op("HideNative", &UI_ShowAd::HideNative);
}

void UI_ShowAd::Awake() {
    // A component that fails the rule is only marked here; Start checks the mark, so a duplicate
    // neither registers handlers nor fetches the schedule.
    if (!ApplyPersistentRule()) {
        _isDuplicate = true;
        return;
    }
    DesktopNativeAdCard::RegisterHandlers(eng::ActivityBridge::Current());
}

void UI_ShowAd::Start() {
    if (_isDuplicate) return;
    m_reader = StartSequence(InitDelayOnlien3());
}

// The readers' sequences end with the object's activity; their requests go with them.
void UI_ShowAd::OnDisable() { CancelFetches(); }

// ---- gating ----

void UI_ShowAd::LoadNShow(bool /*_nextAdDelay*/) {
    // Loading is not gated: the ad is requested even if ShowNativeInterval then declines to show
    // it. The bool parameter has no effect.
    LoadNative();
    Invoke("Invoke_ShowNativeAd", 0);
}

void UI_ShowAd::LoadNative() { eng::ActivityBridge::Current().Call("LoadMyNativeAd"); }

// Checks isShowNative alone. A direct call passes by the schedule's flag and the interval, and
// leaves lastTimeInterval as it was.
void UI_ShowAd::ShowNative() {
    if (!isShowNative) {
        Log::Info("已禁止广告");
        return;
    }
    eng::ActivityBridge::Current().Call("ShowMyNativeAd");
}

void UI_ShowAd::ShowNativeInterval(bool /*isDelay*/, float seconds) {
    if (!isShowNative) {
        Log::Info("已禁止广告");
        return;
    }
    // The comparison with the minimum date must come first, since subtracting that date from now
    // would overflow. An elapsed time equal to the interval is still too early: with seconds = 30,
    // a call after exactly 30 s returns.
    const TimePoint now = clock.Now();
    // The minimum date means "never displayed": the first display is never held back.
    if (lastTimeInterval != TimePoint::min() && std::chrono::duration<double>(now - lastTimeInterval).count() <= seconds) return;
    // The time is recorded just when the show request is made, so a refused call does not restart
    // the interval.
    if (isShowInterstitial) {
        Log::Info("弹插屏");
        ShowNative();
        lastTimeInterval = now;
    } else {
        Log::Info("网络时间戳未到");
    }
}

void UI_ShowAd::Invoke_ShowNativeAd() { ShowNativeInterval(false, kShowInterval); }

void UI_ShowAd::HideNative() { eng::ActivityBridge::Current().Call("HideAllAds"); }

// ---- schedule ----

std::optional<UI_ShowAd::TimePoint> UI_ShowAd::CutOff() const {
    // An empty and an unreadable date both give no cut-off, which ends FetchSchedule before any
    // request; they differ in the log level.
    auto cutOff = WallClock::Parse(strDateTime);
    if (!cutOff) {
        if (strDateTime.empty()) Log::Info("没有设置时间戳，不读取广告时间表");
        else Log::Warning("时间戳无法解析：" + strDateTime);
    }
    return cutOff;
}

void UI_ShowAd::SetMiniGameShown(bool shown) {
    if (eng::Object* o = miniGame.Get()) o->SetActive(shown);
}

void UI_ShowAd::StopReading(const ScheduleReader::Reading& reading) const { Log::Warning("读取XML中止：" + reading.stopped); }

void UI_ShowAd::CancelFetches() {
    for (std::uint64_t id : m_requests) eng::WebClient::Main().Cancel(id);
    m_requests.clear();
}

eng::Sequence UI_ShowAd::Fetch(std::string url, double timeoutSeconds, std::shared_ptr<Fetched> out) {
    // The callback shares ownership of out, so the answer has somewhere to go even if this
    // sequence has ended by then. The url is taken by value because a coroutine may outlive its
    // caller's string.
    const std::uint64_t id = eng::WebClient::Main().Get(url, timeoutSeconds, [out](eng::WebResponse r) {
        out->response = std::move(r);
        out->done = true;
    });
    // Recorded before the wait, so that CancelFetches can reach the request while it is pending;
    // it is erased once answered.
    m_requests.push_back(id);
    // A named awaiter: g++ 12 destroys a braced temporary inside co_await twice.
    eng::WaitUntil answered{[out] { return out->done; }};
    co_await answered;
    std::erase(m_requests, id);
}

// The steps both frame-loop readers share: the cut-off date, the fetch, a failed or empty answer. Leaves
// a document in *text only when there is one to read.
eng::Sequence UI_ShowAd::FetchSchedule(std::shared_ptr<std::optional<std::string>> text) {
    const auto cutOff = CutOff();
    if (!cutOff) co_return;
    // A missing or past date leaves isShowInterstitial as it was, whereas a failed or empty answer
    // further down sets it to false. A cut-off equal to the present moment counts as past.
    if (*cutOff <= clock.Now()) {
        Log::Info("时间戳已经过期");
        co_return;
    }
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(delayURL, kScheduleTimeoutSeconds, fetched);
    eng::WebResponse& r = fetched->response;
    if (!r.ok) {
        isShowInterstitial = false;
        Log::Info("获取XML错误+isShowInterstitial = false+详情：" + r.error);
        co_return;
    }
    Log::Info(r.body);
    if (r.body.empty()) {
        isShowInterstitial = false;
        Log::Info(std::string("获取到的xml为空：isShowInterstitial：") + Flag(isShowInterstitial));
        co_return;
    }
    *text = std::move(r.body);
}

eng::Sequence UI_ShowAd::InitDelayOnlien3() {
    if (platformName == "huawei") {
        // Hidden on that platform unless the schedule shows it.
        isShowMiniGame = false;
        SetMiniGameShown(false);
    }
    auto text = std::make_shared<std::optional<std::string>>();
    co_await FetchSchedule(text);
    if (!*text) co_return;
    const ScheduleReader::Reading reading = ScheduleReader::Read(**text, kCurrentForm, appName);
    // Entries are applied in order, so the last one for this platform decides isShowInterstitial.
    // After "show" and then "hide" it is false, yet isShowMiniGame stays true, because the hide
    // branch does not touch it. The platform comparison is case-sensitive, and without a match the
    // flags keep their values.
    for (const ScheduleReader::Entry& e : reading.entries) {
        if (e.platform != platformName) continue;
        Log::Info("读取到平台:" + e.platform + "  showORhide 显示:" + e.decision);
        if (ScheduleReader::IsHide(e.decision)) {
            isShowInterstitial = false;
        } else {
            // Any decision other than "hide", an empty one included, counts as show.
            isShowMiniGame = true;
            isShowInterstitial = true;
            SetMiniGameShown(true);
        }
    }
    // Entries read before the stop have already taken effect and are not undone.
    if (!reading.Complete()) {
        StopReading(reading);
        co_return;
    }
    Log::Info(std::string("逻辑判断结果+isShowInterstitial:") + Flag(isShowInterstitial));
}

eng::Sequence UI_ShowAd::InitDelayOnlien2() {
    auto text = std::make_shared<std::optional<std::string>>();
    co_await FetchSchedule(text);
    if (!*text) co_return;
    const ScheduleReader::Reading reading = ScheduleReader::Read(**text, kAppForm, appName);
    // This reader counts the matching apps before it looks at any, so an unreadable entry stops it
    // before it changes anything.
    if (!reading.Complete()) {
        StopReading(reading);
        co_return;
    }
    Log::Info("平台数量:" + std::to_string(reading.entries.size()));
    for (const ScheduleReader::Entry& e : reading.entries) {
        Log::Info("读取到xml+p.plaform 平台:" + e.platform + "  showORhide 显示:" + e.decision);
        // Assigned for each match, so the last one wins; the mini game is left alone here.
        if (e.platform == platformName) isShowInterstitial = !ScheduleReader::IsHide(e.decision);
    }
    Log::Info(std::string("逻辑判断结果+isShowInterstitial:") + Flag(isShowInterstitial));
}

// Blocks the calling thread while it waits for the answer, unlike the two sequence readers.
void UI_ShowAd::InitDelayOnline() {
    auto fail = [this](const std::string& message, const std::string& detail) {
        isShowInterstitial = false;
        Log::Info(message + " 详情：" + detail);
    };
    const auto cutOff = WallClock::Parse(strDateTime);
    if (!cutOff) {
        fail("时间戳无法解析：" + strDateTime, "strDateTime");
    } else if (*cutOff <= clock.Now()) {
        // A past cut-off switches the flag on here, while FetchSchedule leaves it unchanged.
        isShowInterstitial = true;
        Log::Info(std::string("isShowInterstitial:时间过了，直接默认设置") + Flag(isShowInterstitial));
        return;
    } else {
        std::optional<std::string> text;
        try {
            text = GetHttpResponse(delayURL, kEarliestTimeoutMs);
        } catch (const std::exception& e) {
            // text stays empty after a failure, so the schedule is not read and only the closing
            // log line follows.
            fail(e.what(), "GetHttpResponse " + delayURL);
        }
        if (text) {
            Log::Info("xml数据：" + *text);
            if (text->empty()) {
                isShowInterstitial = false;
                Log::Info(std::string("网络出错不能：isShowInterstitial") + Flag(isShowInterstitial));
            } else {
                const ScheduleReader::Reading reading = ScheduleReader::Read(*text, kEarliestForm, appName);
                for (const ScheduleReader::Entry& e : reading.entries) {
                    Log::Info("p.plaform 平台:" + e.platform + "  showORhide 显示:" + e.decision);
                    if (e.platform == platformName) isShowInterstitial = !ScheduleReader::IsHide(e.decision);
                }
                // Comes after the loop on purpose: an incomplete document ends with false,
                // whatever the entries before the stop had set.
                if (!reading.Complete()) fail(reading.stopped, "InitDelayOnline");
            }
        }
    }
    Log::Info(std::string("isShowInterstitial:") + Flag(isShowInterstitial));
}

std::string UI_ShowAd::GetHttpResponse(const std::string& url, int Timeout) {
    // A client of its own, so that waiting here runs no other request's callback.
    std::optional<eng::WebResponse> result;
    // Declared after result, so it is destroyed first and the callback's reference to result stays
    // valid for as long as the client exists.
    eng::WebClient client;
    client.Get(url, Timeout / 1000.0, [&result](eng::WebResponse r) { result = std::move(r); });
    // The request's own time-out ends it; the deadline only guards against a client that never answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(Timeout, 0) + 1000);
    while (!result && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Silence and a failed answer both become exceptions, which InitDelayOnline catches and turns
    // into a false flag; an empty body is returned as it is.
    if (!result) throw std::runtime_error("no answer within " + std::to_string(Timeout) + " ms");
    if (!result->ok) throw std::runtime_error(result->error);
    return result->body;
}
