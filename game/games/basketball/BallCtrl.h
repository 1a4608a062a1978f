#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/MessageCenter.h"

/// One ball of the basketball game. It rests at "BallPoint"; a press and drag aim it (a row of dots
/// under "PointContainer" shows the rising half of the throw), a strong enough release throws it 0.3
/// seconds later. It then flies on a computed arc under `Gravity` until it first touches a solid
/// collider, after which the physics body carries it, pushed to the right. Its triggers say what the
/// throw did: "CleanShot" (both clean-shot triggers), "Score" ("GoalCol", after "GetLetter" when it
/// carries a letter), "NextBall" (a wall or the ground, which also removes it).
class BallCtrl : public eng::Component {
    ENG_COMPONENT(BallCtrl)
    static constexpr const char* kBallPoint = "BallPoint";
    static constexpr const char* kPointContainer = "PointContainer";
    static constexpr const char* kRemovedLayer = "PrevBall";
    /// A release throws only above this power.
    static constexpr float kMinThrowPower = 13.0f;
    /// The power of a fresh ball and after a weak release.
    static constexpr float kRestPower = 10.0f;
    static constexpr float kLaunchDelay = 0.3f;
    static constexpr float kRemoveDelay = 2.5f;
    static constexpr int kDropItems = 15;
    /// Seconds between two dots of the aim row.
    static constexpr float kDotStep = 0.1f;

    /// Launch speed, world units per second.
    float _power = kRestPower;
    /// Vertical acceleration of the computed flight, world units per second squared.
    float Gravity = -10.0f;
    /// Template of one aim dot.
    eng::Ref<eng::Object> _preLine;
    /// Effect played each time the ball enters the ground.
    std::string HitAE;
    /// Which clean-shot time bonus this ball earns: 0, 1 or 2.
    std::int32_t AddTimeIndex = 0;
    eng::Vec3 MoveSpeed;
    eng::Vec3 GritySpeed;
    /// Seconds of computed flight since the launch.
    float dTime = 0;
    eng::Vec2 _ballPoint;
    eng::Vec3 _curMoveSpeed;
    bool _isShot = false;
    bool _isFreezing = false;
    std::int32_t _cleanShotCount = 0;
    eng::Ref<eng::Rigidbody2D> _rd;
    eng::Vec2 _startPoint;
    eng::Vec2 _curPoint;
    bool _isDestroy = false;
    bool _isScore = false;
    bool _isGetLetter = false;
    std::string _curLetterName;
    eng::Ref<eng::Object> _line;
    eng::Ref<eng::Object> _prevLine;
    eng::Vec3 _lineGravitySpeed;
    float _lineGravity = 0;
    std::int32_t _lineStep = 0;
    eng::Ref<eng::Object> _container;
    std::vector<eng::Ref<eng::Object>> _lineList;
    /// Aim angle, degrees counter-clockwise from +x.
    float _clickAngle = 0;
    float _dis1 = 0;
    float _dis2 = 0;

    static void Reflect(eng::TypeBuilder<BallCtrl>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    /// The parent of every dot, found by name on first use and kept; nullptr when the scene has none.
    eng::Object* Container();
    /// Where dot k of the current aim stands.
    eng::Vec3 DotPosition(int k) const;
    const std::vector<eng::Ref<eng::Object>>& Dots() const { return _lineList; }

private:
    void Press(eng::Vec2 pointer);
    void Hold(eng::Vec2 pointer);
    void Release();
    void Launch();
    void AddDots(int n);
    void ReplaceDots();
    void RemoveLastDot();
    void RemoveAllDots();
    eng::Vec2 PointerWorld() const;
    void OnFinishCurLevel(const MessageEntity*);
    void OnContinue(const MessageEntity*);

    MessageCenter::Subscription m_onFinish, m_onContinue;
};
