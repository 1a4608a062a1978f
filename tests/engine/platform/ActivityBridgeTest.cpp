// The activity's way back into the game: callbacks by object and operation name.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/ActivityBridge.h"
#include "support/TestWorld.h"

namespace {

using eng::ActivityBridge;

/// Writes down the callbacks it receives.
class CallbackProbe : public eng::Component {
    ENG_COMPONENT(CallbackProbe)
    static std::vector<std::string>& Heard() {
        // This function-local static outlives the component and its world, so tests in the same
        // process share one list. A test that doesn't clear it would start with what the previous
        // test heard; BridgeFixture clears it after adding the probe.
        static std::vector<std::string> heard;
        return heard;
    }
    static void Reflect(eng::TypeBuilder<CallbackProbe>& b) {
        b.Op("Ready", &CallbackProbe::Ready).Op("Done", &CallbackProbe::Done);
    }
    void Ready() { Heard().push_back("Ready"); }
    void Done() { Heard().push_back("Done"); }
};
ENG_REGISTER(CallbackProbe);

/// An activity that answers a call with two callbacks, from inside the call.
class AnsweringActivity : public ActivityBridge {
protected:
    std::string Handle(std::string_view method, const nlohmann::json&) override {
        // Both sends run while Call is still on the stack. If SendToGame ran the operations
        // directly, the probe would hear them before Call returned, and the first test would fail
        // on its empty check.
        if (method == "Prepare") {
            ActivityBridge::SendToGame("Receiver", "Ready");
            ActivityBridge::SendToGame("Receiver", "Done");
        }
        return {};
    }
};

// The member initialiser installs the answering activity before the world is built. The destructor
// body runs while tw is still alive, so leftover callbacks have a world to go to, and only then is
// the earlier activity put back.
struct BridgeFixture {
    std::unique_ptr<ActivityBridge> previous = ActivityBridge::Install(std::make_unique<AnsweringActivity>());
    eng::test::TestWorld tw;
    BridgeFixture() {
        tw.Create("Receiver").AddComponent<CallbackProbe>();
        CallbackProbe::Heard().clear();
    }
    ~BridgeFixture() {
        ActivityBridge::DeliverToGame(tw.world()); // nothing left for the next test
        ActivityBridge::Install(std::move(previous));
    }
};

TEST(ActivityBridge, AnswersArriveInOrderAtTheNextFrameNeverInsideTheCall) {
    BridgeFixture f;
    ActivityBridge::Current().Call("Prepare");
    EXPECT_TRUE(CallbackProbe::Heard().empty()) << "the caller is not re-entered";
    f.tw.Step();
    EXPECT_EQ(CallbackProbe::Heard(), (std::vector<std::string>{"Ready", "Done"}));

    // The journal shows the call and then each callback, with the object it reached.
    const auto& journal = eng::Journal::Activity();
    // An ASSERT, because the lines below index up to 2 and would read past the end of a shorter
    // journal. The three entries are one call and its two callbacks.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].method, "Prepare");
    EXPECT_EQ(journal[0].object, "");
    EXPECT_EQ(journal[1].method, "Ready");
    EXPECT_EQ(journal[1].object, "Receiver");
    EXPECT_EQ(journal[2].method, "Done");
    EXPECT_GT(journal[1].frame, journal[0].frame);
}

TEST(ActivityBridge, CallbacksSentFromAnotherThreadAreDeliveredOnTheMainThread) {
    BridgeFixture f;
    ActivityBridge::ListenForCallbacks(f.tw.world());
    std::thread([] {
        // Even numbers send Ready and odd ones Done, so the expected list alternates: 0 Ready, 1
        // Done, 2 Ready. A lost or swapped callback shows up as a mismatch at its index.
        for (int i = 0; i < 50; ++i) ActivityBridge::SendToGame("Receiver", i % 2 ? "Done" : "Ready");
    }).join();
    // The join has returned, so all 50 sends are complete. An empty list here means they are
    // waiting, not that they are still on their way.
    EXPECT_TRUE(CallbackProbe::Heard().empty());
    f.tw.Step();
    ASSERT_EQ(CallbackProbe::Heard().size(), 50u);
    for (size_t i = 0; i < 50; ++i) EXPECT_EQ(CallbackProbe::Heard()[i], i % 2 ? "Done" : "Ready") << i;
}

TEST(ActivityBridge, ACallbackForAMissingObjectOrOperationIsLoggedAndDropped) {
    BridgeFixture f;
    // The two undeliverable callbacks are queued ahead of the good one, so Done is heard only if
    // delivery carries on past both.
    ActivityBridge::SendToGame("Nobody", "Ready");
    ActivityBridge::SendToGame("Receiver", "NoSuchOperation");
    ActivityBridge::SendToGame("Receiver", "Done");
    f.tw.Step();
    EXPECT_EQ(CallbackProbe::Heard(), std::vector<std::string>{"Done"}) << "a bad callback does not stop the next";
    EXPECT_TRUE(eng::Log::Contains("activity callback dropped: Nobody.Ready"));
    EXPECT_TRUE(eng::Log::Contains("activity callback dropped: Receiver.NoSuchOperation"));
    f.tw.Step();
    EXPECT_EQ(CallbackProbe::Heard().size(), 1u) << "each callback is delivered once";
}

} // namespace
