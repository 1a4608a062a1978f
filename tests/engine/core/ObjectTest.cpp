/*
 * Checks object lifetime, lookups by name, tag and component type, component walks, messages and
 * transform math. Each test builds its objects in a TestWorld of its own and moves time on with
 * Step, so a check placed before or after a step shows when a change takes effect. Call order is
 * read from the list behind Probe::Calls, which outlives a single test, so a test that compares
 * the list clears it first.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

TEST(Ref, ReadsAbsentOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    TestWorld tw;
    Object& o = tw.Create("Box");
    Probe* p = o.AddComponent<Probe>();
    Ref<Object> ro(&o);
    Ref<Probe> rp(p);
    tw->Destroy(o);
    EXPECT_TRUE(ro) << "destruction is carried out at the end of the frame";
    EXPECT_TRUE(o.IsDestroyPending());
    // Carries out the destroy queued above. The component's Ref goes absent as well, though just
    // the object was passed to Destroy.
    tw.Step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.Get(), nullptr);
    EXPECT_EQ(tw->Find("Box"), nullptr);
}

TEST(Ref, DestroyingAComponentLeavesTheObject) {
    TestWorld tw;
    Object& o = tw.Create("Box");
    Ref<Probe> rp(o.AddComponent<Probe>());
    tw->Destroy(*rp);
    tw.Step();
    EXPECT_FALSE(rp);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(tw->Find("Box"), &o);
}

// A step is 1/60 s: the first 20 give 0.33 s, the 60 paused ones add nothing, and 12 more bring
// the scaled clock to 0.53 s, past the 0.5 s delay.
TEST(World, DelayedDestroyWaitsForScaledTime) {
    TestWorld tw;
    Ref<Object> ro(&tw.Create("Later"));
    tw->Destroy(*ro, 0.5f);
    tw.Step(20); // 0.33 s
    EXPECT_TRUE(ro);
    tw->SetTimeScale(0);
    tw.Step(60);
    EXPECT_TRUE(ro) << "a paused clock holds a delayed destroy";
    tw->SetTimeScale(1);
    tw.Step(12);
    EXPECT_FALSE(ro);
}

TEST(World, DestroyingAParentDestroysChildrenFirstAndCallsOnDestroy) {
    TestWorld tw;
    Probe::Calls().clear();
    Object& parent = tw.Create("Parent");
    parent.AddComponent<Probe>()->label = "parent";
    Object& child = tw.Create("Child", &parent);
    child.AddComponent<Probe>()->label = "child";
    Ref<Object> rc(&child);
    tw.Step();
    // The step above lets start-up calls happen first; clearing after it leaves just the teardown
    // calls to compare.
    Probe::Calls().clear();
    tw->Destroy(parent);
    tw.Step();
    EXPECT_FALSE(rc);
    // Disabling runs from parent to child, destruction from child to parent, so a parent still
    // exists while its children's OnDestroy runs.
    std::vector<std::string> expected{"parent.OnDisable", "child.OnDisable", "child.OnDestroy", "parent.OnDestroy"};
    EXPECT_EQ(Probe::Calls(), expected);
}

TEST(World, FindsByNamePathAndTagSkippingInactiveObjects) {
    TestWorld tw;
    Object& room = tw.Create("Room");
    Object& bin = tw.Create("Bin", &room);
    bin.SetTag("LaJiTong");
    Object& pos = tw.Create("Pos", &bin);
    Object& hidden = tw.Create("Hidden", &room);
    hidden.SetActive(false);
    // Shares its tag with Bin, so a tag search that failed to skip inactive objects would count 2
    // below.
    hidden.SetTag("LaJiTong");

    EXPECT_EQ(tw->Find("Pos"), &pos);
    EXPECT_EQ(tw->Find("Room/Bin/Pos"), &pos);
    EXPECT_EQ(tw->Find("/Room/Bin"), &bin);
    EXPECT_EQ(tw->Find("Bin/Pos"), &pos) << "a path may start below the roots";
    EXPECT_EQ(tw->Find("Hidden"), nullptr);
    EXPECT_EQ(tw->FindIncludingInactive("Hidden"), &hidden);
    EXPECT_EQ(tw->FindWithTag("LaJiTong"), &bin);
    EXPECT_EQ(tw->FindAllWithTag("LaJiTong").size(), 1u);
    EXPECT_EQ(bin.GetTransform().Find("Pos"), &pos.GetTransform());
    // Path joins the names from the root down without a leading slash, the same form that Find
    // accepted above.
    EXPECT_EQ(pos.Path(), "Room/Bin/Pos");
}

TEST(Object, ComponentLookupsInChildrenAndParents) {
    TestWorld tw;
    Object& a = tw.Create("A");
    Object& b = tw.Create("B", &a);
    Object& c = tw.Create("C", &b);
    Probe* pc = c.AddComponent<Probe>();
    SubProbe* sb = b.AddComponent<SubProbe>();
    EXPECT_EQ(a.GetComponentInChildren<Probe>(), sb) << "depth first, parents before children, derived types match";
    EXPECT_EQ(a.GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(c.GetComponentInParent<SubProbe>(), sb);
    // C keeps its own active flag but sits below B, so the search without the inactive option now
    // finds neither probe.
    b.SetActive(false);
    EXPECT_EQ(a.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Probe>(true), sb);
    EXPECT_EQ(tw->FindComponent<Probe>(true), sb);
    (void)pc;
}

TEST(Object, LookupByRegisteredTypeCountsDerivedTypesInOrder) {
    TestWorld tw;
    Object& o = tw.Create("O");
    Probe* first = o.AddComponent<Probe>();
    SubProbe* second = o.AddComponent<SubProbe>();
    const TypeInfo* probe = TypeRegistry::Get().Find("Probe");
    // Ends the test if the type is not registered, since the pointer is dereferenced below.
    ASSERT_TRUE(probe);
    // The optional second argument picks a match counted from 0 in the order the components were
    // added; past the last match the result is null.
    EXPECT_EQ(o.GetComponent(*probe), first);
    EXPECT_EQ(o.GetComponent(*probe, 1), second) << "a derived type counts as its base";
    EXPECT_EQ(o.GetComponent(*probe, 2), nullptr);
    // The plain Probe added first is passed over: a derived type counts as its base, but not the
    // other way round.
    EXPECT_EQ(o.GetComponent(TypeOf<SubProbe>()), second);
}

TEST(Object, AWalkOfLiveComponentsFollowsChangesMadeDuringIt) {
    TestWorld tw;
    Object& o = tw.Create("O");
    Probe* a = o.AddComponent<Probe>();
    Probe* b = o.AddComponent<Probe>();
    Probe* c = o.AddComponent<Probe>();
    std::vector<Component*> seen;
    o.ForEachLiveComponent([&](Component& x) {
        seen.push_back(&x);
        if (&x == a) b->SetEnabled(false);
        if (&x == c) o.AddComponent<Probe>();
    });
    EXPECT_EQ(seen, (std::vector<Component*>{a, c}))
        << "switched off before its turn: skipped; added during the walk: not reached";
    seen.clear();
    EXPECT_TRUE(o.ForEachLiveComponent([&](Component& x) { seen.push_back(&x); }, Object::Walk::Attached));
    // The four are a, b (still disabled), c and the probe added during the first walk.
    EXPECT_EQ(seen.size(), 4u) << "contacts reach disabled components too";
    seen.clear();
    // A callback may return a bool: false stops the walk at once, and the walk then returns false
    // itself.
    EXPECT_FALSE(o.ForEachLiveComponent([&](Component& x) {
        seen.push_back(&x);
        return false;
    }));
    EXPECT_EQ(seen.size(), 1u);
    seen.clear();
    o.ForEachLiveComponent([&](Component& x) {
        seen.push_back(&x);
        o.SetActive(false);
    });
    EXPECT_EQ(seen.size(), 1u) << "an object switched off mid-walk hears no more";
}

TEST(Object, SendMessageReachesEveryComponentWithTheOperation) {
    TestWorld tw;
    Probe::Calls().clear();
    Object& o = tw.Create("Target");
    o.AddComponent<Probe>()->label = "one";
    o.AddComponent<SubProbe>()->label = "two";
    // Labels are set after AddComponent, so calls recorded while adding would carry the default
    // label; they are dropped here.
    Probe::Calls().clear();
    EXPECT_TRUE(tw->SendMessage("Target", "Say", std::string("hi")));
    std::vector<std::string> expected{"one.Say(hi)", "two.Say(hi)"};
    EXPECT_EQ(Probe::Calls(), expected);
    // False means nobody took the message: here the object exists but lacks the operation, and
    // next the object itself is not found, which is logged with its name.
    EXPECT_FALSE(tw->SendMessage("Target", "NoSuchOperation"));
    EXPECT_FALSE(tw->SendMessage("Nobody", "Ping"));
    EXPECT_TRUE(Log::Contains("Nobody"));
}

TEST(Transform, WorldPositionRotationAndReparenting) {
    TestWorld tw;
    Object& parent = tw.Create("Parent");
    parent.GetTransform().SetLocalPosition({2, 0, 0});
    parent.GetTransform().SetLocalEuler({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    Object& child = tw.Create("Child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1,0,0) becomes (2,0,0), turns to
    // (0,2,0) and moves to (2,2,0).
    Vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(child.GetTransform().RotationZ(), 90, 1e-4);

    // Setting a world position goes back through the parent: (5,5) less (2,0) is (3,5), turned by
    // -90 degrees (5,-3), halved (2.5,-1.5) as the local position.
    child.GetTransform().SetPosition({5, 5, 0});
    EXPECT_NEAR(child.GetTransform().Position().x, 5, 1e-5);
    EXPECT_NEAR(child.GetTransform().Position().y, 5, 1e-5);

    // Keeping the world pose without a parent means local values must equal world values, so the
    // parent's turn and scale move into the child.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 5, 1e-5);
    EXPECT_NEAR(child.GetTransform().RotationZ(), 90, 1e-4);
    EXPECT_NEAR(child.GetTransform().LocalScale().x, 2, 1e-5);

    // With the local (5,5) kept, the parent's transform now applies again and the child's world
    // position jumps to (-8,10).
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 5, 1e-5) << "dropping the world position keeps local values";
    EXPECT_EQ(parent.Child(0), &child);
}

TEST(Transform, YRotationOfHalfATurnMirrorsX) {
    TestWorld tw;
    Object& o = tw.Create("Flip");
    o.GetTransform().SetLocalEuler({0, 180, 0});
    Vec3 p = o.GetTransform().TransformPoint({1, 1, 0});
    EXPECT_NEAR(p.x, -1, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
}

} // namespace
} // namespace eng::test
