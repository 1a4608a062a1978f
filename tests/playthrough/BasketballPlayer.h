#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "support/TestWorld.h"

class BallCtrl;

namespace eng::test {

/// Plays the basketball scene the way a child would: for each ball it looks where the basket is (and
/// where it is going, when it slides), works out a throw that drops through the hoop, and drags to it:
/// a press at a point, a short pull upwards and a release. It reads nothing else of the game.
class BasketballPlayer {
public:
    explicit BasketballPlayer(TestWorld& tw) : m_tw(tw) {}

    /// Throws one ball once one rests at the ball point; false when none came within 5 seconds.
    bool Throw();
    /// Waits until a new ball rests at the ball point, stop() says so, or the timeout passes.
    void WaitForNextBall(const std::function<bool()>& stop, float timeoutSeconds = 6);

    /// Effective downward acceleration of a thrown ball, world units per second squared: its own
    /// computed gravity plus the physics gravity on the body.
    float gravity = 20.8f;
    /// Aim through a floating letter when an arc through it still drops into the hoop.
    bool chaseLetters = false;
    int throws = 0;
    /// Called in the last frame of a drag, the pointer still down (the dots are showing).
    std::function<void()> beforeRelease;

private:
    BallCtrl* RestingBall() const;
    Vec2 Screen(Vec2 world) const;

    TestWorld& m_tw;
};

} // namespace eng::test
