#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/games/pill/PillPlayer.h"
#include "game/games/pill/PillStar.h"
#include "support/TestWorld.h"

namespace pilltest {

/// A test player of the runner: every frame it reads the lanes of the obstacles and stars ahead and taps
/// (a press and a release on the play field) to be in the free lane by the time the ball reaches the next
/// obstacle, and in a star's lane when no obstacle stands between. It also taps to leave a tip area.
class AutoPilot {
public:
    /// A point of the play field that no button covers (screen pixels of the 1280 x 720 test screen).
    static constexpr eng::Vec2 kField{400, 360};

    explicit AutoPilot(eng::test::TestWorld& tw) : m_tw(tw) {}

    int taps = 0;

    /// One frame: decides, taps when it must, steps the world.
    void Step() {
        eng::World& w = m_tw.world();
        eng::Object* o = w.Find("Player");
        PillPlayer* p = o ? o->GetComponent<PillPlayer>() : nullptr;
        if (m_held) {
            m_tw.PointerUp(kField);
            m_held = false;
        } else if (p && WantsTap(*p)) {
            m_tw.PointerDown(kField);
            m_held = true;
            m_cooldown = 0.25f;
            ++taps;
        }
        m_cooldown -= eng::test::TestWorld::kFrame;
        m_tw.Step();
    }

private:
    bool WantsTap(PillPlayer& p) const {
        if (m_cooldown > 0) return false;
        if (!p._isMove) return true; // waiting at a tip area
        const eng::Vec3 at = p.GetTransform().Position();
        const float lane = p._selfY > 0 ? 1.0f : -1.0f;
        const float reach = p._playerSpeed * 0.35f + 2.5f;
        // The nearest obstacle not yet passed decides while it is within reach.
        float obstacleX = 1e9f, obstacleLane = 0;
        for (eng::Object* ob : m_tw.world().FindAllWithTag("Obstacle")) {
            const eng::Vec3 q = ob->GetTransform().Position();
            if (q.x + 1.4f < at.x || q.x >= obstacleX) continue;
            obstacleX = q.x;
            obstacleLane = q.y > 0 ? 1.0f : -1.0f;
        }
        if (obstacleX - at.x < reach) return obstacleLane == lane;
        // Otherwise go for the nearest star ahead that comes before that obstacle.
        float starX = obstacleX, starLane = lane;
        for (eng::Object* s : m_tw.world().FindAllWithTag("Star")) {
            const eng::Vec3 q = s->GetTransform().Position();
            auto* star = s->GetComponent<PillStar>();
            if ((star && star->Collected()) || q.x < at.x || q.x >= starX) continue;
            starX = q.x;
            starLane = q.y > 0 ? 1.0f : -1.0f;
        }
        if (starLane != lane && obstacleX - at.x > reach + 1) return true;
        return false;
    }

    eng::test::TestWorld& m_tw;
    bool m_held = false;
    float m_cooldown = 0;
};

} // namespace pilltest
