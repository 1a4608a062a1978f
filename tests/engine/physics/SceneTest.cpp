/*
 * Tests how physics objects enter and outlive a scene. One test loads colliders, bodies and joints
 * from JSON, checks the parsed fields and then lets the scene run to see that they also behave.
 * Another carries a moving body over into a newly loaded scene, and the last reads layer rules
 * from a project file in a temporary folder. Layer names outlast the World that loaded them, so
 * that test ends by creating a default World.
 */
#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PhysicsStep.h"
#include "PhysicsTestKit.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"

namespace eng::test {
namespace {

// The joint on Bob names its partner by the id "pivot", not by the object's name. Ball is placed
// straight above Spot, so it has to fall through the trigger before it reaches the floor.
const char* kScene = R"({
  "objects": [
    {"name": "Floor", "position": [0, 0], "components": [
      {"type": "BoxCollider2D", "size": [10, 1], "friction": 0.9}]},
    {"name": "Ramp", "position": [-4, 1], "components": [
      {"type": "EdgeCollider2D", "points": [[-1, 0], [1, 1]], "edgeRadius": 0.05}]},
    {"name": "Spot", "tag": "DirtyCollider", "position": [2, 3], "components": [
      {"type": "PolygonCollider2D", "isTrigger": true, "points": [[-0.5, -0.5], [0.5, -0.5], [0, 0.5]]},
      {"type": "ContactLog"}]},
    {"name": "Pivot", "id": "pivot", "position": [0, 6], "components": [
      {"type": "Rigidbody2D", "bodyType": "Static"}]},
    {"name": "Ball", "position": [2, 5], "layer": "Default", "components": [
      {"type": "Rigidbody2D", "gravityScale": 1, "mass": 2, "angularDamping": 0.5},
      {"type": "CircleCollider2D", "radius": 0.25, "bounciness": 0.1},
      {"type": "ContactLog"}]},
    {"name": "Pill", "position": [-2, 3], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "CapsuleCollider2D", "size": [1, 0.5], "direction": "Horizontal"}]},
    {"name": "Bob", "position": [1, 6], "components": [
      {"type": "Rigidbody2D"},
      {"type": "CircleCollider2D", "radius": 0.1},
      {"type": "DistanceJoint2D", "connectedBody": "pivot", "autoConfigureDistance": false, "distance": 1.5}]},
    {"name": "Seesaw", "position": [6, 2], "components": [
      {"type": "Rigidbody2D"},
      {"type": "BoxCollider2D", "size": [3, 0.2]},
      {"type": "HingeJoint2D", "useLimits": true, "limits": {"min": -15, "max": 15}}]}
  ]
})";

TEST(PhysicsScene, SceneJsonWithCollidersLoads) {
    World world;
    ASSERT_TRUE(world.LoadSceneFromJson(nlohmann::json::parse(kScene), "PhysicsTest"));
    Object* ball = world.Find("Ball");
    ASSERT_NE(ball, nullptr);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->radius, 0.25f);
    EXPECT_EQ(world.Find("Pivot")->GetComponent<Rigidbody2D>()->bodyType, BodyType::Static);
    EXPECT_EQ(world.Find("Pill")->GetComponent<CapsuleCollider2D>()->direction, CapsuleDirection2D::Horizontal);
    EXPECT_TRUE(world.Find("Spot")->GetComponent<Collider2D>()->isTrigger);
    auto* joint = world.Find("Bob")->GetComponent<DistanceJoint2D>();
    // The id string in the scene must have been resolved to the body on the other object.
    EXPECT_EQ(joint->connectedBody.Get(), world.Find("Pivot")->GetComponent<Rigidbody2D>());
    auto* hinge = world.Find("Seesaw")->GetComponent<HingeJoint2D>();
    EXPECT_EQ(hinge->limits.min, -15.0f);

    for (int i = 0; i < 150; ++i) world.Step(kFrame);
    // The ball fell through the trigger spot onto the floor.
    EXPECT_EQ(LogOf(*world.Find("Spot")).events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    // The floor's top is at 0.5, plus the ball's radius of 0.25.
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.75f, 0.02f);
    EXPECT_NEAR(rb->Mass(), 2.0f, 1e-5f);
    // The bob hangs from the pivot; the capsule and the ramp answer queries.
    EXPECT_NEAR(Vec2::Distance(world.Find("Bob")->GetTransform().Position().XY(), {0, 6}), 1.5f, 0.02f);
    // Lying on its side, the capsule covers x from -2.5 to -1.5 and y from 2.75 to 3.25, so the
    // first point is just inside its rounded end and the second just above it.
    EXPECT_EQ(Physics2D::OverlapPoint({-1.6f, 3}), world.Find("Pill")->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({-1.6f, 3.3f}), nullptr);
    EXPECT_TRUE(Physics2D::Raycast({-4, 5}, {0, -1}));
}

TEST(PhysicsScene, PersistentBodyCarriesOnInTheNextScene) {
    World world;
    Object& ball = MakeCircle(world, "Keeper", {0, 10}, 0.5f, Body::Dynamic);
    world.MarkPersistent(ball);
    // The old floor's top is at 8.5 and the ball's underside starts at 9.5. The five frames below
    // cover only about 0.15 even with rounding up, so the ball is still in free fall when the
    // scene changes.
    MakeBox(world, "OldFloor", {0, 8}, {10, 1});
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    const float y = ball.GetTransform().Position().y;
    const float vy = ball.GetComponent<Rigidbody2D>()->Velocity().y;
    ASSERT_LT(vy, -0.5f);
    nlohmann::json next = {
        {"objects",
         nlohmann::json::array(
             {{{"name", "NewFloor"}, {"position", {0, 0}}, {"components", {{{"type", "BoxCollider2D"}, {"size", {10, 1}}}}}}})}};
    ASSERT_TRUE(world.LoadSceneFromJson(next, "Next"));
    EXPECT_EQ(world.Find("OldFloor"), nullptr);
    // It is rebuilt where it was, keeps its speed and falls past the old floor's place.
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->Velocity().y, vy, 1e-4f);
    world.Step(kFrame);
    // After one step the ball must be at least as far down as its old speed alone would carry it,
    // give or take a millimetre; a speed reset to zero by the load would fail here.
    EXPECT_LT(ball.GetTransform().Position().y, y + vy * kFrame + 1e-3f);
    for (int i = 0; i < 200; ++i) world.Step(kFrame);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);
}

// A throw-away assets folder with its own project file.
class TempAssets {
public:
    explicit TempAssets(const std::string& project) {
        // The clock's tick count goes into the name so that repeated runs get separate folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("lh-physics-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(m_dir / "scenes");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a World reads it.
        std::ofstream(m_dir / "project.json") << project;
    }
    ~TempAssets() {
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the test program.
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

TEST(PhysicsScene, ProjectFileSetsTheLayerCollisionMatrix) {
    // A layer's number is its place in the list, so Tool is 8 and Spot is 9. The pairs cover two
    // names, two numbers and an unknown name, which must be logged and otherwise ignored. The
    // folder is declared before both worlds and so is removed after them.
    TempAssets assets(R"({"layers": ["Default", "", "", "", "", "UI", "", "", "Tool", "Spot"],
                          "collision": [["Tool", "Spot"], [8, 8], ["Nowhere", "Default"]]})");
    Log::Clear();
    {
        World world(WorldConfig{assets.Dir()});
        auto& physics = PhysicsSystem::Of(world);
        EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 9));
        EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
        EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 8));
        EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 0));
        EXPECT_FALSE(physics.GetIgnoreLayerCollision(9, 9));
        EXPECT_TRUE(Log::Contains("Nowhere"));
        // And it governs what meets.
        Object& spot = MakeBox(world, "Spot", {0, 0}, {1, 1}, Body::None, true);
        Object& tool = MakeCircle(world, "Tool", {0, 0}, 0.2f, Body::Kinematic);
        spot.SetLayer(Layers::NameToLayer("Spot"));
        tool.SetLayer(Layers::NameToLayer("Tool"));
        world.Step(kFrame);
        EXPECT_TRUE(LogOf(spot).events.empty());
        // The shapes already overlap and nothing moves, so lifting the rule alone must produce the
        // enter event at the next step.
        physics.IgnoreLayerCollision(8, 9, false);
        world.Step(kFrame);
        EXPECT_EQ(LogOf(spot).events, std::vector<std::string>{"enter:Tool"});
    }
    World restore; // puts the project's own layer names back for later tests
}

} // namespace
} // namespace eng::test
