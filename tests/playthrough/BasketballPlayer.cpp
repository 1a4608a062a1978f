#include "BasketballPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/games/basketball/BallCtrl.h"

namespace eng::test {

namespace {
constexpr float kDeg = 180.0f / 3.14159265f;
/// The pull of a throw: pressed this far below the aim point, released on it.
constexpr float kPull = 0.5f;
constexpr int kPullFrames = 6;
} // namespace

Vec2 BasketballPlayer::Screen(Vec2 world) const {
    return Camera::MainOf(m_tw.world())->WorldToScreenPoint({world.x, world.y, 0});
}

BallCtrl* BasketballPlayer::RestingBall() const {
    for (BallCtrl* ball : m_tw.world().FindComponents<BallCtrl>())
        if (!ball->_isFreezing && !ball->_isShot && !ball->_isDestroy &&
            ball->GetObject().Name().find("(Clone)") != std::string::npos)
            return ball;
    return nullptr;
}

bool BasketballPlayer::Throw() {
    BallCtrl* ball = nullptr;
    for (int i = 0; i < 300 && !(ball = RestingBall()); ++i) m_tw.Step();
    if (!ball) return false;
    m_tw.Step(2); // the ball has found its rest point
    Object* basket = m_tw->Find("Basket(Clone)");
    if (!basket) return false;
    // Where the hoop will be when the ball comes down: a sliding basket keeps going the way it goes.
    const Vec2 a = basket->GetTransform().Position().XY();
    m_tw.Step();
    const Vec2 b = basket->GetTransform().Position().XY();
    const Vec2 drift = (b - a) / TestWorld::kFrame;
    const Vec2 from = ball->_ballPoint;

    // An arc whose top is 1.5 units over the hoop, coming down through it.
    auto plan = [&](Vec2 hoop, float& speed, float& angle, float& seconds) {
        const Vec2 d = hoop - from;
        const float top = std::max(d.y, 0.0f) + 1.5f;
        const float vy = std::sqrt(2 * gravity * top);
        seconds = vy / gravity + std::sqrt(2 * (top - d.y) / gravity);
        const float vx = d.x / seconds;
        speed = std::sqrt(vx * vx + vy * vy);
        angle = std::atan2(vy, vx) * kDeg;
    };
    float speed = 0, angle = 0, seconds = 0;
    Vec2 hoop = b;
    for (int i = 0; i < 3; ++i) {
        plan(hoop, speed, angle, seconds);
        hoop = b + drift * (seconds + 0.3f + kPullFrames * TestWorld::kFrame);
    }
    // Through a floating letter on the way, when the arc that passes both still drops into the hoop:
    // y = a x - b x^2 through the letter and the hoop (x, y from the ball), vx = sqrt(g / 2b).
    Object* letter = nullptr;
    m_tw->ForEachObject(
        [&](Object& o) {
            if (!letter && o.CompareTag("Letter") && o.Name().find("(Clone)") != std::string::npos) letter = &o;
        },
        false);
    if (chaseLetters && letter) {
        const Vec2 l = letter->GetTransform().Position().XY() - from, h = b - from;
        const float det = l.x * h.x * h.x - h.x * l.x * l.x;
        const float a = (l.y * h.x * h.x - h.y * l.x * l.x) / det;
        const float bq = (l.y * h.x - h.y * l.x) / det;
        const float throughAngle = std::atan(a) * kDeg;
        if (l.x > 0.3f && bq > 0 && a - 2 * bq * h.x < -0.5f && throughAngle > 36 && throughAngle < 88) {
            const float vx = std::sqrt(gravity / (2 * bq));
            speed = vx * std::sqrt(1 + a * a);
            angle = throughAngle;
        }
    }
    angle = std::clamp(angle, 36.0f, 88.0f);
    // Press: power 10 + 1.5 * distance, angle of the press + 30. The pull upwards adds 2 * kPull to
    // the power and 6 * kPull degrees.
    const float distance = (speed - 10 - 2 * kPull) / 1.5f;
    const float pressAngle = (angle - 30 - 6 * kPull) / kDeg;
    const Vec2 press = from + Vec2{std::cos(pressAngle), std::sin(pressAngle)} * std::max(distance, 2.5f);
    m_tw.PointerDown(Screen(press));
    m_tw.Step();
    for (int i = 1; i <= kPullFrames; ++i) {
        m_tw.PointerMove(Screen(press + Vec2{0, kPull * static_cast<float>(i) / kPullFrames}));
        m_tw.Step();
    }
    if (beforeRelease) beforeRelease();
    m_tw.PointerUp(Screen(press + Vec2{0, kPull}));
    m_tw.Step();
    ++throws;
    return true;
}

void BasketballPlayer::WaitForNextBall(const std::function<bool()>& stop, float timeoutSeconds) {
    const int frames = static_cast<int>(timeoutSeconds / TestWorld::kFrame);
    for (int i = 0; i < frames; ++i) {
        if (RestingBall() || stop()) return;
        m_tw.Step();
    }
}

} // namespace eng::test
