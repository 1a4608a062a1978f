/*
 * Drives a World on behalf of tests. Construction clears the shared log, journal and screen before
 * building the world, so nothing left by an earlier test shows up. Pointer calls only hand events
 * to the input system; a following step is what lets the world act on them.
 */
#include "support/TestWorld.h"

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace eng::test {

TestWorld::TestWorld(WorldConfig config) {
    Log::Clear();
    Journal::Clear();
    Screen::Reset();
    m_world = std::make_unique<World>(std::move(config));
}

TestWorld::~TestWorld() { m_world.reset(); }

void TestWorld::Step(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) m_world->Step(seconds);
}

void TestWorld::StepSeconds(float seconds) {
    // The small margin absorbs rounding in the summed frame times, so half a second takes 30 steps
    // of 1/60 s and not 31.
    const double end = m_world->Time().unscaledTime + seconds - 1e-6;
    while (m_world->Time().unscaledTime < end) m_world->Step(kFrame);
}

void TestWorld::PointerDown(Vec2 s, int finger) { m_world->Sys<InputSystem>().InjectPointer(finger, PointerAction::Down, s); }
void TestWorld::PointerMove(Vec2 s, int finger) { m_world->Sys<InputSystem>().InjectPointer(finger, PointerAction::Move, s); }
void TestWorld::PointerUp(Vec2 s, int finger) { m_world->Sys<InputSystem>().InjectPointer(finger, PointerAction::Up, s); }

void TestWorld::Tap(Vec2 s, int finger) {
    PointerDown(s, finger);
    // Stepping between the two events puts press and release in separate frames.
    Step();
    PointerUp(s, finger);
    Step();
}

} // namespace eng::test
