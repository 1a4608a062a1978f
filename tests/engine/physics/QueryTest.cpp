/*
 * Checks the physics queries (points, rays, circles, areas and circle casts) against small
 * hand-placed scenes whose answers can be worked out on paper. No test here steps the world:
 * colliders are created or moved and then queried straight away, so the queries must see such
 * changes by themselves. Results are compared by object name, sorted first where the order isn't
 * what is being tested.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng::test {
namespace {

// The layer must be from 0 to 31, as the mask has 32 bits; Bit(8) is 256.
constexpr uint32_t Bit(int layer) { return 1u << layer; }

// Keeps the order of the query's result, which the topmost-first test relies on. The pointers must
// not be null.
std::vector<std::string> Names(const std::vector<Collider2D*>& v) {
    std::vector<std::string> out;
    for (auto* c : v) out.push_back(c->GetObject().Name());
    return out;
}

TEST(Query, RayWithZeroDirectionReportsTheColliderUnderThePointAndHonoursTheMask) {
    World world;
    MakeBox(world, "Near", {0, 0}, {1, 1});
    Object& far = MakeBox(world, "Far", {5, 0}, {1, 1});
    far.SetLayer(8);
    // The boxes are 1 wide, so Near covers x from -0.5 to 0.5 and Far from 4.5 to 5.5. The point
    // (0.4, -0.4) is thus inside Near, and 2.5 lies in the gap.
    struct Case {
        Vec2 at;
        uint32_t mask;
        const char* expect; // nullptr: no hit
    } cases[] = {
        {{0, 0}, Physics2D::kAllLayers, "Near"},
        {{0.4f, -0.4f}, Bit(0), "Near"},
        {{0, 0}, Bit(8), nullptr},
        {{5, 0}, Bit(8), "Far"},
        {{5, 0}, Bit(0), nullptr},
        {{2.5f, 0}, Physics2D::kAllLayers, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " mask " + std::to_string(c.mask));
        // With no direction there is nothing to travel along, so the length of 1000 must not
        // matter and the hit is at the point itself.
        RaycastHit2D hit = Physics2D::Raycast(c.at, {0, 0}, 1000, c.mask);
        if (!c.expect) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->GetObject().Name(), c.expect);
        EXPECT_EQ(hit.point, c.at);
        EXPECT_EQ(hit.distance, 0.0f);
    }
}

TEST(Query, PointQueriesListTopmostFirst) {
    World world;
    Object& back = MakeBox(world, "Back", {0, 0}, {2, 2});
    Object& front = MakeBox(world, "Front", {0, 0}, {1, 1});
    // Covers x from 0 to 1, so the query point at 0.1 lies in all three boxes and only their depth
    // can decide the order.
    MakeBox(world, "Later", {0.5f, 0}, {1, 1});
    back.GetTransform().SetPosition({0, 0, 5});
    // A smaller z is nearer the top: Front at -1, Later at 0 where MakeBox put it, Back at 5.
    front.GetTransform().SetPosition({0, 0, -1});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0})), (std::vector<std::string>{"Front", "Later", "Back"}));
    EXPECT_EQ(Physics2D::Raycast({0.1f, 0}, {0, 0}).collider.Get(), front.GetComponent<Collider2D>());
    front.GetTransform().SetPosition({0, 0, 9}); // queries see what code just did
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0})), (std::vector<std::string>{"Later", "Back", "Front"}));
}

TEST(Query, DefaultMaskSkipsIgnoreRaycastAndTriggersCanBeLeftOut) {
    World world;
    Object& hidden = MakeBox(world, "Hidden", {0, 0}, {1, 1});
    // Layer 2 is the one the default mask leaves out, so the box is found only when all layers are
    // asked for.
    hidden.SetLayer(2);
    MakeBox(world, "Spot", {3, 0}, {1, 1}, Body::None, true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}, Physics2D::kAllLayers), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({3, 0}), nullptr);
    PhysicsSystem::Of(world).queriesHitTriggers = false;
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
}

TEST(Query, RayReportsPointNormalDistanceAndFraction) {
    World world;
    MakeBox(world, "Wall", {0, 0}, {1, 1});
    MakeBox(world, "Beyond", {3, 0}, {1, 1});
    // The direction has length 2 on purpose. The distance still comes out as 4.5, from x = -5 to
    // the wall's face at -0.5, so only the heading counts; the fraction is 4.5 of the 10 allowed.
    RaycastHit2D hit = Physics2D::Raycast({-5, 0.2f}, {2, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetObject().Name(), "Wall");
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-5f);
    auto all = Physics2D::RaycastAll({-5, 0.2f}, {1, 0}, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider->GetObject().Name(), "Beyond");
    // Beyond's near face is at 3 - 0.5 = 2.5, which is 7.5 from the start. RaycastAll carries on
    // through the wall and lists hits from near to far.
    EXPECT_NEAR(all[1].distance, 7.5f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0.2f}, {1, 0}, 4));  // too short
    EXPECT_FALSE(Physics2D::Raycast({-5, 0.2f}, {-1, 0}));    // the wrong way
    RaycastHit2D inside = Physics2D::Raycast({0, 0}, {1, 0}); // starts inside
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider->GetObject().Name(), "Wall");
    // A ray that starts inside a collider reports it at distance 0, not at the face where it would
    // leave.
    EXPECT_EQ(inside.distance, 0.0f);
}

TEST(Query, RaysHitEdgesButPointsNeverLieOnThem) {
    World world;
    Object& ground = world.CreateObject("Ground");
    // The second segment climbs from (0, 0) to (5, 1), so the ray coming down at x = 2.5 meets it
    // at height 0.5.
    ground.AddComponent<EdgeCollider2D>()->points = {{-5, 0}, {0, 0}, {5, 1}};
    RaycastHit2D hit = Physics2D::Raycast({2.5f, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
    // This point is a corner of the edge line, yet nothing is found, because an edge has no
    // inside.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST(Query, CircleAndAreaOverlaps) {
    World world;
    MakeBox(world, "A", {0, 0}, {1, 1});
    MakeCircle(world, "B", {3, 0}, 0.5f);
    Object& c = MakeBox(world, "C", {0, 3}, {1, 1});
    c.SetLayer(8);
    // The queries run while this table is being built, so the objects must be in place, with their
    // layers set, before it.
    struct Case {
        const char* what;
        std::vector<Collider2D*> got;
        std::vector<std::string> expect;
    } cases[] = {
        {"circle touching A", Physics2D::OverlapCircleAll({1.2f, 0}, 0.75f), {"A"}},
        {"circle between A and B", Physics2D::OverlapCircleAll({1.5f, 0}, 1.1f), {"A", "B"}},
        {"circle in the gap", Physics2D::OverlapCircleAll({1.5f, 0}, 0.9f), {}},
        {"circle masked", Physics2D::OverlapCircleAll({0, 1.5f}, 2, Bit(8)), {"C"}},
        {"area over all", Physics2D::OverlapAreaAll({4, 4}, {-1, -1}), {"A", "B", "C"}},
        {"area over A only", Physics2D::OverlapAreaAll({-2, -2}, {-0.4f, -0.4f}), {"A"}},
        {"area between", Physics2D::OverlapAreaAll({0.6f, -1}, {2.4f, 1}), {}},
    };
    for (auto& k : cases) {
        auto names = Names(k.got);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, k.expect) << k.what;
    }
}

TEST(Query, CircleCastWithZeroDirectionIsAnOverlapAtTheOrigin) {
    World world;
    MakeCircle(world, "Star1", {1, 0}, 0.2f, Body::None, true);
    MakeCircle(world, "Star2", {0, 4.5f}, 0.2f, Body::None, true);
    MakeCircle(world, "Star3", {9, 0}, 0.2f, Body::None, true);
    // Star2 is in reach at 4.5, while the nearest point of Star3 is 8.8 away. All three are
    // triggers, which queries include by default.
    auto hits = Physics2D::CircleCastAll({0, 0}, 5, {0, 0});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->GetObject().Name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Star1", "Star2"}));
    EXPECT_TRUE(Physics2D::CircleCast({0, 0}, 5, {0, 0}));
}

TEST(Query, CircleCastSweepsToTheFirstSurface) {
    World world;
    MakeBox(world, "Floor", {0, 0}, {10, 1});
    // The centre starts at y = 5 and stops one radius above the floor's top, at 0.5 + 0.5 = 1, so
    // it travels 4. The centroid is that centre, whereas the point lies on the floor's surface.
    RaycastHit2D hit = Physics2D::CircleCast({1, 5}, 0.5f, {0, -1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetObject().Name(), "Floor");
    EXPECT_NEAR(hit.distance, 4.0f, 0.03f); // the circle's bottom meets the floor top at 0.5
    EXPECT_NEAR(hit.centroid.y, 1.0f, 0.03f);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.03f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

} // namespace
} // namespace eng::test
