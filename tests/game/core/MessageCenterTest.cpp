/*
 * Pins down the rules of the message bus: the order of handlers, adding and removing them, changes
 * made during a dispatch, and receivers that are destroyed. Listeners note what they hear, so a
 * test registers them, dispatches and compares the notes with ListenerCount. A registration can be
 * removed by naming its handler or through the Subscription returned when it was added. The bus is
 * shared static state, which is why the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"
#include "support/TestWorld.h"

namespace {

class Listener : public eng::Component {
    ENG_COMPONENT(Listener)
    std::vector<std::string> heard;
    std::string removeSelfFrom;
    void OnA(const MessageEntity* e) {
        heard.push_back(e ? e->Key.value_or("(no key)") : "(absent)");
        // Removes its own registration while the dispatch is still running. The handler is named
        // by object and method together, as it was when added.
        if (!removeSelfFrom.empty()) MessageCenter::RemoveMsgListener(removeSelfFrom, {this, &Listener::OnA});
    }
    void OnB(const MessageEntity*) { heard.push_back("B"); }
};
ENG_REGISTER(Listener);

struct Bus : ::testing::Test {
    eng::test::TestWorld tw;
    // Keeps the returned handles until the test is over, so no registration depends on a
    // temporary. Declared after the world, they are destroyed before it.
    std::vector<MessageCenter::Subscription> subs;
    void Listen(const std::string& name, const MessageCenter::DelMessageDelivery& h) {
        subs.push_back(MessageCenter::AddMsgListener(name, h));
    }
    void SetUp() override { MessageCenter::ClearMsgListener(); }
    void TearDown() override { MessageCenter::ClearMsgListener(); }
    Listener* Make(const std::string& name) { return tw.Create(name).AddComponent<Listener>(); }
};

TEST_F(Bus, HandlersRunInOrderAndTwiceWhenAddedTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listen("M", {a, &Listener::OnA});
    Listen("M", {b, &Listener::OnB});
    Listen("M", {a, &Listener::OnA});
    MessageEntity e(std::string("k"));
    MessageCenter::DispatchMessage("M", e);
    EXPECT_EQ(a->heard, (std::vector<std::string>{"k", "k"}));
    EXPECT_EQ(b->heard, std::vector<std::string>{"B"});
    // The handler is registered twice and one call takes away one of them: three registrations
    // become two.
    MessageCenter::RemoveMsgListener("M", {a, &Listener::OnA});
    EXPECT_EQ(MessageCenter::ListenerCount("M"), 2u) << "one removal leaves one registration";
}

TEST_F(Bus, RemovalNeedsTheSameNameAndCreatesNoEntry) {
    Listener* a = Make("a");
    Listen("M", {a, &Listener::OnA});
    // The first call has the wrong name and the second the wrong method, so neither touches the
    // registration of OnA under "M". Asking for "Other" must not leave an empty entry behind.
    MessageCenter::RemoveMsgListener("Other", {a, &Listener::OnA});
    MessageCenter::RemoveMsgListener("M", {a, &Listener::OnB});
    MessageCenter::DispatchMessage("M", nullptr);
    EXPECT_EQ(a->heard, std::vector<std::string>{"(absent)"}) << "an absent entity reaches the handler as absent";
    EXPECT_EQ(MessageCenter::ListenerCount("Other"), 0u);
}

// In the first dispatch a hears the message and leaves, and b must still be reached although the
// list has changed. The second dispatch reaches b alone, which gives one call for a and two for b.
TEST_F(Bus, AHandlerRemovingItselfCompletesAndTheOthersStillRun) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    a->removeSelfFrom = "M";
    Listen("M", {a, &Listener::OnA});
    Listen("M", {b, &Listener::OnB});
    MessageCenter::DispatchMessage("M", nullptr);
    MessageCenter::DispatchMessage("M", nullptr);
    EXPECT_EQ(a->heard.size(), 1u);
    EXPECT_EQ(b->heard.size(), 2u);
}

TEST_F(Bus, DispatchWithNobodyListeningDoesNothingButIsJournalled) {
    // Earlier lines may be in the log, so the test compares the length before and after instead of
    // expecting it to be empty.
    size_t lines = eng::Log::Lines().size();
    MessageCenter::DispatchMessage("Nobody", MessageEntity(std::nullopt, 1, std::string("x"), true));
    EXPECT_EQ(eng::Log::Lines().size(), lines);
    ASSERT_FALSE(eng::Journal::Messages().empty());
    const auto& m = eng::Journal::Messages().back();
    EXPECT_EQ(m.name, "Nobody");
    EXPECT_TRUE(m.key.is_null());
    EXPECT_EQ(m.values, nlohmann::json::array({1, "x", true}));
}

TEST_F(Bus, DestroyedReceiverIsSkippedInsteadOfCalled) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listen("M", {a, &Listener::OnA});
    Listen("M", {b, &Listener::OnB});
    // Listener does not unsubscribe when it is destroyed, so the bus itself has to notice that the
    // receiver is gone. After the dispatch one registration is left, that of b.
    tw->Destroy(a->GetObject());
    tw.Step();
    MessageCenter::DispatchMessage("M", nullptr);
    EXPECT_EQ(b->heard.size(), 1u);
    EXPECT_EQ(MessageCenter::ListenerCount("M"), 1u);
}

// A component that subscribes in Awake and never unsubscribes by hand.
class Subscriber : public eng::Component {
    ENG_COMPONENT(Subscriber)
    int heard = 0;
    void Awake() override { m_sub = MessageCenter::AddMsgListener("M", {this, &Subscriber::On}); }
    void On(const MessageEntity*) { ++heard; }

private:
    // Tied to the lifetime of the component, so its registration ends without an OnDestroy
    // handler.
    MessageCenter::Subscription m_sub;
};
ENG_REGISTER(Subscriber);

// Both components use the same message and method and differ only in the object. Ending one
// subscription must leave the other, so the count goes from 2 to 1 and the kept one still hears
// the message.
TEST_F(Bus, ASubscriptionEndsWithItsComponentAndTakesOnlyItsOwnRegistration) {
    auto* gone = tw.Create("gone").AddComponent<Subscriber>();
    auto* kept = tw.Create("kept").AddComponent<Subscriber>();
    tw.Step();
    EXPECT_EQ(MessageCenter::ListenerCount("M"), 2u);
    tw->Destroy(gone->GetObject());
    tw.Step();
    EXPECT_EQ(MessageCenter::ListenerCount("M"), 1u) << "the destroyed component's registration is gone";
    MessageCenter::DispatchMessage("M", nullptr);
    EXPECT_EQ(kept->heard, 1);
}

TEST_F(Bus, DisconnectRemovesOneRegistrationOfAHandlerAddedTwice) {
    Listener* a = Make("a");
    auto first = MessageCenter::AddMsgListener("M", {a, &Listener::OnA});
    auto second = MessageCenter::AddMsgListener("M", {a, &Listener::OnA});
    first.Disconnect();
    // The second call must do nothing. Both registrations name the same handler, so a removal by
    // handler would take away the one that belongs to second.
    first.Disconnect();
    EXPECT_FALSE(first.Connected());
    EXPECT_TRUE(second.Connected());
    MessageCenter::DispatchMessage("M", nullptr);
    EXPECT_EQ(a->heard.size(), 1u);
    MessageCenter::Subscription moved = std::move(second);
    EXPECT_TRUE(moved.Connected()) << "a moved subscription keeps the registration";
    MessageCenter::ClearMsgListener();
    // Clearing the bus also shows in handles that are still held: they report themselves as not
    // connected.
    EXPECT_FALSE(moved.Connected());
}

// An entity built with a key alone has no value list, which is different from an empty one and
// becomes null in JSON. Reading index 1 of a single value gives the fallback -1, and asking for a
// float where the int 1 is stored gives 2.5, with no conversion to 1.0.
TEST(MessageEntityTest, NoValuesMeansAbsentNotEmpty) {
    MessageEntity none(std::string("key"));
    EXPECT_FALSE(none.Value.has_value());
    EXPECT_TRUE(none.ValuesJson().is_null());
    MessageEntity some(std::nullopt, 1);
    ASSERT_TRUE(some.Value.has_value());
    EXPECT_EQ(some.Get<int>(0), 1);
    EXPECT_EQ(some.Get<int>(1, -1), -1);
    EXPECT_EQ(some.Get<float>(0, 2.5f), 2.5f) << "a value of another type reads as the fallback";
}

} // namespace
