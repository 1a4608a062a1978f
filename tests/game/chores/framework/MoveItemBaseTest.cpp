/*
 * Exercises dragging an item onto its slot: the matching markers it meets, the snap, the shrink
 * and the report, or the slide home after a wrong drop. Some tests call the trigger and release
 * handlers directly through ProbeItem, which keeps the marker counting apart from physics; others
 * send pointer moves and step frames, so that collisions, tweens and input run together. An item
 * gets its slot once enough markers are entered, a release then places it for good, and
 * FINISH_ONE_ITEM follows after the shrink.
 */
#include "game/chores/framework/MoveItemBase.h"
#include "FrameworkTestKit.h"
#include "engine/anim/Tweens.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"

namespace fwtest {
namespace {

using eng::Vec2;

// Opens the item's protected handlers to the tests.
class ProbeItem : public MoveItemBase {
    ENG_COMPONENT(ProbeItem)
    void Enter(eng::Object& o) { OnTriggerEnter2D(*o.GetComponent<eng::Collider2D>()); }
    void Exit(eng::Object& o) { OnTriggerExit2D(*o.GetComponent<eng::Collider2D>()); }
    // Releases without a pointer press, so a test can set the position and the markers by hand and
    // look at the decision alone.
    void Release() { OnMouseUp(); }
    bool OnTarget() const { return IsTrue; }
};
ENG_REGISTER_DERIVED(ProbeItem, MoveItemBase);

// A hanging piece: its eighth character pairs with the marker's seventh.
class ShiftedKeyItem : public MoveItemBase {
    ENG_COMPONENT(ShiftedKeyItem)
    size_t ItemKeyIndex() const override { return kKeyIndex + 1; }
};
ENG_REGISTER_DERIVED(ShiftedKeyItem, MoveItemBase);

// A coin: any marker will do.
class AnySlotItem : public MoveItemBase {
    ENG_COMPONENT(AnySlotItem)
    bool IsMyMarker(const eng::Collider2D& other) const override { return other.GetObject().CompareTag(kMarkerTag); }
};
ENG_REGISTER_DERIVED(AnySlotItem, MoveItemBase);

class Items : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        eng::EventSystem::Of(W());
        slot = &tw.Create("Slot_A");
        slot->GetTransform().SetPosition({4, 0, 0});
    }
    /// A draggable item named name at pos: a kinematic body, a trigger box and a sprite.
    template <class T = MoveItemBase>
    T& MakeItem(const std::string& name, Vec2 pos) {
        // The 1.2 box reaches 0.6 from its centre. A marker of the ring sits 0.4 out and is 0.15
        // in half width, so it ends at 0.55 and is covered when the item stands on the slot.
        eng::Object& o = Box(name, pos, {1.2f, 1.2f}, true);
        o.AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
        o.AddComponent<eng::SpriteRenderer>()->sortingOrder = 3;
        T* item = o.AddComponent<T>();
        item->ItemPos = slot;
        return *item;
    }
    /// A marker tagged "Point" (a small trigger) at pos.
    eng::Object& Marker(const std::string& name, Vec2 pos, const std::string& tag = "Point") {
        eng::Object& m = Box(name, pos, {0.3f, 0.3f}, true);
        m.SetTag(tag);
        return m;
    }
    /// Four markers of kind A around the slot, one more in its middle.
    std::vector<eng::Object*> Ring() {
        std::vector<eng::Object*> out;
        const Vec2 c{4, 0};
        // The names run from Point_A0 to Point_A4. The pairing character is the seventh, the A, so
        // the digit after it does not matter.
        for (Vec2 d : {Vec2{-0.4f, -0.4f}, Vec2{0.4f, -0.4f}, Vec2{-0.4f, 0.4f}, Vec2{0.4f, 0.4f}, Vec2{0, 0}})
            out.push_back(&Marker("Point_A" + std::to_string(out.size()), c + d));
        return out;
    }
    // Leaves the pointer held at the end, so the caller decides when to release. The frame after
    // the press lets the item be picked up before the first move arrives.
    void Drag(Vec2 from, Vec2 to, int frames) {
        Down(from);
        Step();
        Glide(from, to, frames);
    }
    eng::Object* slot = nullptr;
};

struct KeyCase {
    const char* a;
    const char* b;
    bool same;
};
class PairingKey : public ::testing::TestWithParam<KeyCase> {};

// "Coin_1A_item" and "Point_A0" both have A in seventh place and pair. "Coin_A" has six
// characters, so it does not pair even with itself: a missing key is no match.
TEST_P(PairingKey, IsTheSeventhCharacterOfBothNames) {
    EXPECT_EQ(MoveItemBase::SameKey(GetParam().a, GetParam().b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Names, PairingKey,
                         ::testing::Values(KeyCase{"Coin_1A_item", "Point_A0", true}, KeyCase{"Coin_1A_item", "Point_B0", false},
                                           KeyCase{"Coin_A", "Coin_A", false}, KeyCase{"CoinXYA", "Point_A", true},
                                           // Characters, not bytes: a Chinese name pairs by its seventh character.
                                           KeyCase{"硬币放到抽屉甲", "标记点在抽屉甲", true},
                                           KeyCase{"硬币放到抽屉甲", "标记点在抽屉乙", false},
                                           KeyCase{"硬币放到抽屉", "标记点在抽屉", false}));

// Indexes count from 0. "Shirt_1A" has A at 7 and 1 at 6, so only index 7 pairs with the A at
// index 6 of "Point_A".
TEST(PairingKeyAt, ComparesTheGivenCharacterOfEachName) {
    EXPECT_TRUE(MoveItemBase::SameKey("Shirt_1A", 7, "Point_A", 6));
    EXPECT_FALSE(MoveItemBase::SameKey("Shirt_1A", 6, "Point_A", 6));
    EXPECT_FALSE(MoveItemBase::SameKey("Shirt_1", 7, "Point_A", 6)) << "a name too short pairs with nothing";
}

TEST_F(Items, SubclassesChangeThePairingAndKeepTheSteps) {
    ShiftedKeyItem& shirt = MakeItem<ShiftedKeyItem>("Shirt_1A", {-4, 0});
    Ring();
    Step();
    Drag({-4, 0}, {4, 0}, 10);
    Step(3);
    EXPECT_EQ(shirt.MarkerCount(), 5) << "character 8 of the piece against character 7 of each marker";
    Up({4, 0});
    tw.StepSeconds(0.5f);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u) << "placed, shrunk and reported like any item";

    eng::Object& free = tw.Create("Slot_B");
    free.GetTransform().SetPosition({0, 3, 0});
    AnySlotItem& coin = MakeItem<AnySlotItem>("Coin_2Z", {-4, 3});
    // MakeItem has pointed the coin at Slot_A, which the shirt now fills, so the target is
    // replaced before the drag.
    coin.ItemPos = &free;
    // The coin's seventh character is Z and the markers' is Q, so the usual key would reject them.
    // Four markers without a middle one are enough.
    for (Vec2 d : {Vec2{-0.4f, -0.4f}, Vec2{0.4f, -0.4f}, Vec2{-0.4f, 0.4f}, Vec2{0.4f, 0.4f}}) Marker("Point_Q", Vec2{0, 3} + d);
    Step();
    Drag({-4, 3}, {0, 3}, 10);
    Step(3);
    Up({0, 3});
    tw.StepSeconds(0.5f);
    EXPECT_EQ(coin.GetObject().Parent(), &free) << "any free slot takes a coin";
    // The journal keeps the shirt's report from the first half, so the coin's brings the total to
    // two.
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 2u);
}

// The item stays at x -4, far from the markers at 4, so physics adds no contacts and the count
// comes from the Enter calls alone. A marker of another key or without the tag is ignored both on
// entering and on leaving.
TEST_F(Items, ThreeMatchingMarkersAreNotEnoughTheFourthIs) {
    ProbeItem& item = MakeItem<ProbeItem>("Coin_1A", {-4, 0});
    Step();
    auto ring = Ring();
    eng::Object& otherKind = Marker("Point_B9", {4, 0});
    eng::Object& untagged = Marker("Point_A9", {4, 0}, "Untagged");
    for (int i = 0; i < 3; ++i) item.Enter(*ring[static_cast<size_t>(i)]);
    item.Enter(otherKind);
    item.Enter(untagged);
    EXPECT_EQ(item.MarkerCount(), 3);
    EXPECT_EQ(item.Slot(), nullptr);
    item.Enter(*ring[3]);
    EXPECT_EQ(item.Slot(), slot);
    item.Exit(otherKind);
    item.Exit(untagged);
    EXPECT_EQ(item.Slot(), slot) << "other markers leave nothing";
    EXPECT_EQ(item.MarkerCount(), 4);
}

TEST_F(Items, LeavingOneOfFiveMarkersSendsTheItemHomeUntilItEntersAgain) {
    ProbeItem& item = MakeItem<ProbeItem>("Coin_1A", {-4, 0});
    Step();
    auto ring = Ring();
    for (auto* m : ring) item.Enter(*m);
    // Four markers remain, the number that fills a slot on entering, yet an exit clears the slot
    // and the target flag. They come back only with a new entry, so the count alone does not
    // decide a drop.
    item.Exit(*ring[0]);
    EXPECT_EQ(item.MarkerCount(), 4);
    EXPECT_FALSE(item.OnTarget());
    EXPECT_EQ(item.Slot(), nullptr);
    // Placed exactly on the slot before the release, which shows that the markers and not the
    // position decide.
    item.GetTransform().SetPosition({4, 0, 0});
    item.Release();
    EXPECT_EQ(LogCount("安装错误"), 1);
    // Long enough for the slide home to end; after it the item stands at its start point and can
    // be moved again.
    tw.StepSeconds(0.6f);
    EXPECT_EQ(item.GetTransform().Position().XY(), (Vec2{-4, 0}));
    EXPECT_TRUE(item.CanMove());
    item.Enter(*ring[0]);
    item.Release();
    EXPECT_FALSE(item.CanMove());
    EXPECT_EQ(item.GetObject().Parent(), slot);
}

TEST_F(Items, DroppedOnItsSlotItSnapsShrinksAndIsReportedOnceAfterTheShrink) {
    MoveItemBase& item = MakeItem("Coin_1A", {-4, 0});
    Ring();
    Step();
    // The drop is 0.1 off the centre on both axes, so a local position of zero afterwards proves
    // the snap.
    Drag({-4, 0}, {4.1f, 0.1f}, 20);
    EXPECT_EQ(item.MarkerCount(), 5);
    EXPECT_EQ(item.GetObject().GetComponent<eng::SpriteRenderer>()->sortingOrder, MoveItemBase::kHeldOrder);
    EXPECT_NEAR(item.GetTransform().LocalScale().x, 1.2f, 1e-3f) << "the held item has grown";
    Up({4.1f, 0.1f});
    Step();
    EXPECT_EQ(item.GetObject().Parent(), slot);
    EXPECT_EQ(item.GetTransform().LocalPosition(), (eng::Vec3{0, 0, 0}));
    tw.StepSeconds(0.25f);
    EXPECT_TRUE(Sent("FINISH_ONE_ITEM").empty()) << "the report waits for the 0.3 s shrink";
    // About 0.5 s have passed since the release, beyond the 0.3 s shrink, so the report must be
    // there exactly once, with the item's name as its single value and no key.
    tw.StepSeconds(0.25f);
    auto sent = Sent("FINISH_ONE_ITEM");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].key.is_null());
    EXPECT_EQ(sent[0].values, nlohmann::json::array({"Coin_1A"}));
    EXPECT_NEAR(item.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(item.GetObject().GetComponent<eng::SpriteRenderer>()->sortingOrder, 3);

    // Placed for good: a further drag neither moves nor scales it, a release does nothing.
    Drag({4, 0}, {0, 3}, 10);
    Up({0, 3});
    tw.StepSeconds(1.0f);
    EXPECT_NEAR(item.GetTransform().Position().x, 4, 1e-4f);
    EXPECT_NEAR(item.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u);
}

// KillAll returns how many tweens it stopped. A grow tween started anew on each dragged frame
// would give a far higher number after 60 frames.
TEST_F(Items, AHeldItemKeepsOneGrowTween) {
    MoveItemBase& item = MakeItem("Coin_1A", {-4, 0});
    Step();
    Drag({-4, 0}, {0, 0}, 60);
    EXPECT_EQ(eng::Tweens::KillAll(item.GetObject()), 1) << "a second of holding, one tween";
    Up({0, 0});
}

TEST_F(Items, AReleaseAfterTheGrowTweenHasEndedIsStillReported) {
    MoveItemBase& item = MakeItem("Coin_1A", {-4, 0});
    Ring();
    Step();
    Drag({-4, 0}, {4, 0}, 10);
    // A long held frame: its 0.1 s grow tween ends within the frame, before the release is handled.
    tw.Step(1, 0.25f);
    // Guards the setup: if the tween were still running, the test would no longer cover a release
    // that comes after its end.
    ASSERT_FALSE(eng::Tweens::IsTweening(item.GetObject()));
    Up({4, 0});
    Step();
    EXPECT_FALSE(item.CanMove());
    tw.StepSeconds(0.35f);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u);
}

// A killed tween is gone before the release, so placing and reporting the item must not depend on
// the grow tween still being there to finish.
TEST_F(Items, AReleaseWhoseGrowTweenWasKilledIsStillReported) {
    MoveItemBase& item = MakeItem("Coin_1A", {-4, 0});
    Ring();
    Step();
    Drag({-4, 0}, {4, 0}, 10);
    Step(3);
    eng::Tweens::KillAll(item.GetObject());
    Up({4, 0});
    Step();
    tw.StepSeconds(0.35f);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u);
}

// The marker at the drop point has key B and the coin has key A, so the item has no slot there.
// After the slide home its scale is back to 1, and a second drag to the right slot goes through
// all steps as if it were the first.
TEST_F(Items, AWrongDropSlidesHomeAndTheItemCanBeDraggedAgain) {
    MoveItemBase& item = MakeItem("Coin_1A", {-4, 0});
    Ring();
    Marker("Point_B0", {0, 0});
    Step();
    Drag({-4, 0}, {0, 0}, 10);
    Up({0, 0});
    Step();
    EXPECT_EQ(LogCount("安装错误"), 1);
    tw.StepSeconds(0.6f);
    EXPECT_EQ(item.GetTransform().Position().XY(), (Vec2{-4, 0}));
    EXPECT_NEAR(item.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    Drag({-4, 0}, {4, 0}, 10);
    Step(3); // a physics step reports the markers
    Up({4, 0});
    tw.StepSeconds(0.5f);
    EXPECT_EQ(Sent("FINISH_ONE_ITEM").size(), 1u);
}

} // namespace
} // namespace fwtest
