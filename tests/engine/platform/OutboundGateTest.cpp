// The bridge's outbound gate: every call that leaves the game is held until the gate lets it through;
// every other call goes straight on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Journal.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/platform/DesktopActivity.h"

namespace eng::test {
namespace {

class RecordingActivity : public ActivityBridge {
public:
    std::vector<std::string> handled;

protected:
    std::string Handle(std::string_view method, const nlohmann::json&) override {
        // Keeps the names in call order. The fixed answer below is not empty, so a test can tell a
        // call that was handled from one that was held and answered "".
        handled.emplace_back(method);
        return "answer";
    }
};

struct GateFixture : ::testing::Test {
    GateFixture() : previous(ActivityBridge::Install(std::make_unique<RecordingActivity>())) { Journal::Clear(); }
    ~GateFixture() override {
        // The recording gate captures this fixture by pointer, so it has to be removed before the
        // fixture goes; a later outbound call would otherwise run it on a dead object.
        ActivityBridge::SetOutboundGate({});
        ActivityBridge::Install(std::move(previous));
        Journal::Clear();
    }
    // Looks up the current activity each time, so after a replacement it returns the new one. The
    // cast is unchecked and holds only while the installed activity is a RecordingActivity.
    RecordingActivity& Activity() { return static_cast<RecordingActivity&>(ActivityBridge::Current()); }
    std::unique_ptr<ActivityBridge> previous;
    std::vector<ActivityBridge::OutboundCall> asked;
    std::vector<std::function<void()>> passes;
    void SetRecordingGate() {
        // The gate neither runs nor drops the call. It stores the call and its pass function under
        // the same index, and the test decides when to run passes[0].
        ActivityBridge::SetOutboundGate([this](const ActivityBridge::OutboundCall& c, std::function<void()> pass) {
            asked.push_back(c);
            passes.push_back(std::move(pass));
        });
    }
};

struct MethodCase {
    // One row of the table: a method name and whether a call to it has to wait at the gate.
    const char* method;
    bool leaves;
};

class Methods : public GateFixture, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(Methods, OutboundCallsWaitForTheGateAndOthersGoStraightOn) {
    const MethodCase c = GetParam();
    EXPECT_EQ(ActivityBridge::LeavesTheApp(c.method), c.leaves);
    SetRecordingGate();
    const std::string answer = ActivityBridge::Current().CallString(c.method, nlohmann::json::array({"x"}));
    // A call that stays in the game doesn't reach the gate even though one is set: its answer
    // comes back at once and it is journalled straight away.
    if (!c.leaves) {
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(answer, "answer");
        ASSERT_EQ(Journal::Activity().size(), 1u);
        return;
    }
    EXPECT_EQ(answer, "") << "held";
    EXPECT_TRUE(Journal::Activity().empty()) << "nothing reaches the journal before the gate is passed";
    EXPECT_TRUE(Activity().handled.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, c.method);
    EXPECT_EQ(asked[0].args, nlohmann::json::array({"x"}));
    // The activity is replaced while the gate is open: the call goes to the one current when it passes.
    ActivityBridge::Install(std::make_unique<RecordingActivity>());
    passes[0]();
    ASSERT_EQ(Journal::Activity().size(), 1u);
    EXPECT_EQ(Journal::Activity()[0].method, c.method);
    // Activity() is now the replacement, whose list started empty. Finding exactly this one method
    // in it shows that the pass function looked up the activity when it ran, not when the call was
    // held.
    EXPECT_EQ(Activity().handled, std::vector<std::string>{c.method});
}

// The method name becomes the suffix of the test's name. GoogleTest accepts only letters, digits
// and underscores there and wants no duplicates, so a new row needs a method name of that kind
// that isn't in the list yet.
INSTANTIATE_TEST_SUITE_P(Bridge, Methods,
                         ::testing::Values(MethodCase{"RateUs", true}, MethodCase{"RateMe", true},
                                           MethodCase{"GoToProtocol", true}, MethodCase{"SendEmail", true},
                                           MethodCase{"SendQQMsg", true}, MethodCase{ActivityBridge::kOpenUrl, true},
                                           MethodCase{"ExitGame", false}, MethodCase{"PageBegin", false},
                                           MethodCase{"ShowVideoAD", false}, MethodCase{"HideAllAds", false}),
                         [](const auto& info) { return std::string(info.param.method); });

TEST_F(GateFixture, AGateThatDoesNotPassSendsNothingAndWithoutAGateCallsGoStraightThrough) {
    // This gate lets its pass function go out of scope unused, so the held calls are lost and not
    // merely delayed.
    ActivityBridge::SetOutboundGate([](const ActivityBridge::OutboundCall&, std::function<void()>) {});
    EXPECT_TRUE(ActivityBridge::HasOutboundGate());
    ActivityBridge::Current().OpenURL("https://littlehelpers.example");
    ActivityBridge::Current().Call("RateUs", nlohmann::json::array({"com.littlehelpers.garden"}));
    EXPECT_TRUE(Journal::Activity().empty());
    EXPECT_TRUE(Activity().handled.empty());
    // An empty function removes the gate. The two calls refused earlier do not come back: the
    // journal below holds one entry, for the call made after this line.
    ActivityBridge::SetOutboundGate({});
    EXPECT_FALSE(ActivityBridge::HasOutboundGate());
    ActivityBridge::Current().OpenURL("https://littlehelpers.example");
    ASSERT_EQ(Journal::Activity().size(), 1u);
    EXPECT_EQ(Journal::Activity()[0].method, ActivityBridge::kOpenUrl);
    EXPECT_EQ(Journal::Activity()[0].args, nlohmann::json::array({"https://littlehelpers.example"}));
}

TEST(DesktopActivity, OpensOnlyWellFormedWebAddresses) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"https://littlehelpers.example", true},
        {"http://littlehelpers.example/about?lang=en", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a.example/ --help", false},
        {"https://a.example/\"x", false},
        {"https://a.example/\n", false},
        {"", false},
    };
    DesktopActivity activity;
    std::vector<std::string> opened;
    // Replaces the step that would start the system's handler, so addresses are collected and
    // nothing is launched.
    activity.open = [&](const std::string& a) { opened.push_back(a); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(DesktopActivity::IsWebAddress(c.address), c.ok);
        opened.clear();
        activity.OpenURL(c.address);
        // An accepted address arrives unchanged and once; a refused one leaves the list empty.
        // OpenURL must therefore agree with IsWebAddress on each row.
        EXPECT_EQ(opened, c.ok ? std::vector<std::string>{c.address} : std::vector<std::string>{});
    }
    // The address has the form of an accepted one and is refused for its length alone: 18
    // characters of prefix and 3000 more make 3018.
    EXPECT_FALSE(DesktopActivity::IsWebAddress("https://a.example/" + std::string(3000, 'a')));
}

} // namespace
} // namespace eng::test
