#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Journal.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/MessageCenter.h"
#include "support/TestWorld.h"

namespace fwtest {

/// A headless world with a main camera at the origin (1280 x 720 screen, 5.4 half height) and a clean
/// message bus; pointer helpers take world points.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    eng::World& W() { return tw.world(); }
    eng::Camera& Cam() { return *camera; }
    eng::Vec2 Screen(eng::Vec2 world) const;
    /// The world x of a screen x.
    float WorldX(float screenX) const { return camera->ScreenToWorldPoint({screenX, 0}).x; }
    void Down(eng::Vec2 world) { tw.PointerDown(Screen(world)); }
    void Move(eng::Vec2 world) { tw.PointerMove(Screen(world)); }
    void Up(eng::Vec2 world) { tw.PointerUp(Screen(world)); }
    void Step(int frames = 1) { tw.Step(frames); }
    /// Moves the held pointer from a to b in n frames (one move per frame).
    void Glide(eng::Vec2 a, eng::Vec2 b, int n);

    /// An object with a box collider (static, or a trigger).
    eng::Object& Box(const std::string& name, eng::Vec2 pos, eng::Vec2 size, bool trigger = false, eng::Object* parent = nullptr);
    /// The scene's Tips_Touch with an animated child and a picture under it; returns its object.
    eng::Object& MakeTipsTouch();

    /// Messages of a name journalled so far.
    static std::vector<eng::Journal::Message> Sent(const std::string& name);
    /// Log lines equal to text so far.
    static int LogCount(const std::string& text);

    eng::test::TestWorld tw;
    eng::Camera* camera = nullptr;
};

} // namespace fwtest
