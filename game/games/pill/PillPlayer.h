#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/MessageCenter.h"

/// The runner of "药丸小游戏": a ball that rolls right along a two-lane corridor (lanes at y = +2 and
/// -2), a little faster every second. A tap outside the buttons switches the lane; touching an obstacle
/// ends the run unless the shield is up. The distance in metres is x / 10.
///
/// Obstacles, stars and tip areas are static triggers, the ball a dynamic body with a trigger collider;
/// while invincible the body is made static, so the physics reports no contact with them at all.
class PillPlayer : public eng::Component {
    ENG_COMPONENT(PillPlayer)
    static constexpr const char* kRecordTrigger = "突破记录音效";
    static constexpr const char* kThunder = "雷电1";
    /// Seconds of invincibility a power-up (or a continue) gives.
    static constexpr float kInvincibleSeconds = 5;
    /// Speed the slow-down ends at, and the speed it brakes to.
    static constexpr float kSpeedAfterSlowDown = 20;
    static constexpr float kSlowDownFloor = 10;
    static constexpr float kSlowDownHold = 3;
    /// Radius of the magnet around the ball (world units).
    static constexpr float kMagnetRadius = 5;

    /// Length of one corridor piece (world units).
    float _mapLength = 20;
    /// The x at which the next corridor piece is asked for.
    float _value = 0;
    /// The target lane, +2 or -2.
    std::int32_t _selfY = 2;
    /// World units per second.
    float _playerSpeed = 12;
    /// The rolling angle of the ball sprite so far (degrees).
    float _rotSpeed = 0;
    /// The three ball skins (sprite resource paths), chosen by "PillSuck".
    std::vector<std::string> _players;
    bool _decelerateBool = false;
    eng::Ref<eng::ParticleSystem> _decelerateTexiao;
    bool _protectionBool = false;
    /// The shield's armature; its object is a child, hidden until the first shield.
    eng::Ref<eng::Armature> _protectionDB;
    bool _invincibleBool = false;
    float _invincibleTime = kInvincibleSeconds;
    eng::Ref<eng::ParticleSystem> _invincibleTexiao;
    bool _isMove = true;
    /// The record sound has not played in this run.
    bool _isAudio = true;
    /// Crash effects of the germ, the clip, the windmill and the pendulum, in that order.
    std::vector<eng::Ref<eng::Object>> _dieTexiaos;
    /// The crash effect of any other obstacle.
    eng::Ref<eng::Object> _defaultDieTexiao;

    static void Reflect(eng::TypeBuilder<PillPlayer>& b);
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    /// Five seconds of invincibility, 3 units per second faster.
    void Invincible();
    /// Brakes the ball below speed 10, then 3 seconds later sets speed 20.
    void Decelerate();
    /// Raises the shield; it blocks the next obstacle.
    void Protection();

    /// The metres run (x / 10, never negative).
    float Metres() const;

private:
    void OnContinue(const MessageEntity* msg);
    void Crash(eng::Object& obstacle);
    void OnShieldEvent(const std::string& type);
    void StopShieldListening();

    MessageCenter::Subscription m_onContinue;
    int m_shieldListener = -1;
};
