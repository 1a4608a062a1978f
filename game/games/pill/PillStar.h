#pragma once
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// A star of the corridor: collected when the ball touches it, or pulled in by the magnet first.
/// Collecting it clears the pull and removes its collider, so a star counts once however it is reached.
class PillStar : public eng::Component {
    ENG_COMPONENT(PillStar)
    /// The star counter's place relative to the camera.
    static constexpr eng::Vec3 kCounter{7.3f, 6, 0};
    static constexpr float kFlySeconds = 0.5f;

    /// Where the star is being pulled to (none at first).
    eng::Ref<eng::Object> _player;
    /// Pull speed (world units per second), growing by 1 every frame of the pull.
    float _speed = 1;

    static void Reflect(eng::TypeBuilder<PillStar>& b);
    void Update() override;

    /// Starts pulling the star towards player.
    void SetSuck(eng::Object& player);
    /// Collects the star: it flies to the counter, fades and goes.
    void SetDes();
    /// SetDes has run.
    bool Collected() const { return m_collected; }

private:
    bool m_collected = false;
};
