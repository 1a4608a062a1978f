#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Math.h"
#include "support/TestWorld.h"

namespace eng::test {

/// A chore scene loaded from its real file for a test, played past its opening, with the bus cleared
/// before and after: the objects by name, their positions on the screen, and drags and taps as a finger
/// makes them.
class RoomScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the scene and steps until its opening ("OpeningAnim") has gone (at most 10 s).
    void LoadRoom(const std::string& scene);
    /// An object by name or path, inactive ones too; a failed expectation when there is none.
    Object& Obj(const std::string& name);
    Vec3 At(const std::string& name) { return Obj(name).GetTransform().Position(); }
    /// A world point on the screen, through the main camera.
    Vec2 ScreenOf(Vec3 world);
    /// Presses at a world point, moves to another over frames and releases there.
    void Drag(Vec3 from, Vec3 to, int frames = 20);
    /// A tap on an object's position, then one more frame.
    void TapAt(const std::string& name);
    /// Bus messages of that name sent so far (the run journal).
    static int Sent(const std::string& name);
    /// Log lines equal to text so far.
    static int Logged(const std::string& text);

    TestWorld tw;
};

} // namespace eng::test
