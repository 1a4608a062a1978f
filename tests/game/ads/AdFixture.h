#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ScheduleServer.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/io/WebClient.h"
#include "engine/platform/ActivityBridge.h"
#include "game/ads/UI_ShowAd.h"
#include "support/TestWorld.h"

/// An activity that only answers: the gating tests look at the journal, not at a stand-in card.
class SilentActivity : public eng::ActivityBridge {
protected:
    std::string Handle(std::string_view, const nlohmann::json&) override { return {}; }
};

/// Installs an activity for the life of the scope and puts the previous one back.
class ActivityScope {
public:
    explicit ActivityScope(std::unique_ptr<eng::ActivityBridge> a) : m_previous(eng::ActivityBridge::Install(std::move(a))) {}
    ~ActivityScope() { eng::ActivityBridge::Install(std::move(m_previous)); }

private:
    std::unique_ptr<eng::ActivityBridge> m_previous;
};

/// A world with a UI_ShowAd whose clock stands at `now`, a mini-game entry, and a schedule server.
struct AdFixture {
    using TimePoint = WallClock::TimePoint;

    ActivityScope activity{std::make_unique<SilentActivity>()};
    eng::test::TestWorld tw;
    ScheduleServer server;
    TimePoint now = *WallClock::Parse("2024-06-01 12:00:00");
    eng::Object* miniGame = nullptr;
    UI_ShowAd* ad = nullptr;

    /// Settings as the entrance would carry them, the cut-off a month after `now`.
    explicit AdFixture(const std::string& platform = "huawei", const std::string& app = "littlehelpers") {
        miniGame = &tw.Create("MiniGameEntry");
        eng::Object& o = tw.Create("AdGate");
        ad = o.AddComponent<UI_ShowAd>();
        ad->strDateTime = "2024-07-01 00:00";
        ad->delayURL = server.Url("/delayforall.xml");
        ad->appName = app;
        ad->platformName = platform;
        ad->miniGame = miniGame;
        ad->clock.Set([this] { return now; });
    }

    void Serve(std::string body, int status = 200) { server.Serve("/delayforall.xml", {status, std::move(body)}); }

    /// Runs frames (polling the web client as the runner does) until the schedule reader is done.
    void RunReader() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            eng::WebClient::Main().Poll();
            tw.Step();
            if (ad->IsReadingSchedule()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (ad->IsReadingSchedule() && std::chrono::steady_clock::now() < deadline);
        ASSERT_FALSE(ad->IsReadingSchedule()) << "the schedule reader did not finish";
    }

    /// Asks for an ad at a break and runs the frame that shows it.
    void Break() {
        ad->LoadNShow(false);
        tw.Step();
    }

    static int Calls(const std::string& method) {
        int n = 0;
        for (const auto& c : eng::Journal::Activity()) n += c.method == method;
        return n;
    }
    static int LinesWith(const std::string& text) {
        int n = 0;
        for (const auto& l : eng::Log::Lines()) n += l.find(text) != std::string::npos;
        return n;
    }
};

/// The schedule document: app entries inside a list.
inline std::string Schedule(const std::string& apps) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<apps>" + apps + "</apps>";
}
/// One app entry of the current form, its platforms inside a grouping element.
inline std::string App(const std::string& name, const std::string& platforms) {
    return "<app><name>" + name + "</name><platforms>" + platforms + "</platforms></app>";
}
inline std::string Platform(const std::string& name, const std::string& decision) {
    return "<platform name=\"" + name + "\">" + decision + "</platform>";
}
