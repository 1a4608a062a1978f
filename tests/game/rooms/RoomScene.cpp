/*
 * Loads a real scene into a test world, waits out its opening and lets a test touch and count
 * things in it. Drags and taps start from world points, pass through the main camera to screen
 * points and reach the game as pointer input, followed by steps. Results come from counting
 * journal messages and log lines.
 */
#include "RoomScene.h"

#include <algorithm>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/MessageCenter.h"

namespace eng::test {

void RoomScene::SetUp() { MessageCenter::ClearMsgListener(); }

void RoomScene::TearDown() { MessageCenter::ClearMsgListener(); }

void RoomScene::LoadRoom(const std::string& scene) {
    ASSERT_TRUE(tw->LoadSceneNow(scene));
    tw.Step(2);
    for (int i = 0; i < 60 * 10 && tw->Find("OpeningAnim"); ++i) tw.Step();
    ASSERT_EQ(tw->Find("OpeningAnim"), nullptr) << "the opening of " << scene << " is still on";
}

Object& RoomScene::Obj(const std::string& name) {
    Object* o = tw->FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
}

Vec2 RoomScene::ScreenOf(Vec3 world) { return Camera::Main()->WorldToScreenPoint(world); }

void RoomScene::Drag(Vec3 from, Vec3 to, int frames) {
    tw.PointerDown(ScreenOf(from));
    tw.Step();
    for (int i = 1; i <= frames; ++i) {
        // i starts at 1, so the first move already leaves the press point and the last lands on
        // the target: with 20 frames the fractions run 0.05, 0.1 and so on to 1.
        tw.PointerMove(ScreenOf(Vec3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames))));
        tw.Step();
    }
    tw.PointerUp(ScreenOf(to));
    tw.Step();
}

void RoomScene::TapAt(const std::string& name) {
    tw.Tap(ScreenOf(At(name)));
    tw.Step();
}

int RoomScene::Sent(const std::string& name) {
    const auto& m = Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}

int RoomScene::Logged(const std::string& text) {
    const auto& l = Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), text));
}

} // namespace eng::test
