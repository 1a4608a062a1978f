/*
 * Turns a mouse drag into a basketball throw and carries the ball through flight, scoring and
 * removal. Press sets the opening angle and power, Hold adjusts them and redraws a dotted preview,
 * and Release either schedules Launch or resets the power for another try. FixedUpdate then moves
 * the ball by script until its first collision, after which the rigidbody carries it. Trigger
 * contacts report the results through MessageCenter. _power, _clickAngle and MoveSpeed carry the
 * aim between these stages, while _isFreezing holds back input and _isShot switches the scripted
 * flight on and off.
 */
#include "game/games/basketball/BallCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/core/CheckClickUIObj.h"
#include "game/core/WaitToDoSomething.h"
#include "game/games/basketball/BallDropItem.h"

ENG_REGISTER(BallCtrl);

namespace {

constexpr float kPi = 3.14159265358979f;
float Rad(float degrees) { return degrees * kPi / 180.0f; }

/// The unsigned angle in degrees (0 to 180) between +x and a direction; 0 for no direction.
float AngleFromX(eng::Vec2 d) {
    const float len = d.Length();
    if (len < 1e-6f) return 0;
    // The clamp keeps rounding from pushing the ratio past 1, where acos gives NaN. The sign of y
    // is lost: (0, -1) gives 90, just as (0, 1) does.
    return std::acos(std::clamp(d.x / len, -1.0f, 1.0f)) * 180.0f / kPi;
}

eng::Vec3 Direction(float degrees, float power) { return eng::Vec3{std::cos(Rad(degrees)), std::sin(Rad(degrees)), 0} * power; }

} // namespace

void BallCtrl::Reflect(eng::TypeBuilder<BallCtrl>& b) {
    b.Field("_power", &BallCtrl::_power)
        .Field("Gravity", &BallCtrl::Gravity)
        .Field("_preLine", &BallCtrl::_preLine)
        .Field("HitAE", &BallCtrl::HitAE)
        .Field("AddTimeIndex", &BallCtrl::AddTimeIndex)
        .Field("MoveSpeed", &BallCtrl::MoveSpeed)
        .Field("GritySpeed", &BallCtrl::GritySpeed)
        .Field("dTime", &BallCtrl::dTime)
        .Field("_ballPoint", &BallCtrl::_ballPoint)
        .Field("_curMoveSpeed", &BallCtrl::_curMoveSpeed)
        .Field("_isShot", &BallCtrl::_isShot)
        .Field("_isFreezing", &BallCtrl::_isFreezing)
        .Field("_cleanShotCount", &BallCtrl::_cleanShotCount)
        .Field("_rd", &BallCtrl::_rd)
        .Field("_startPoint", &BallCtrl::_startPoint)
        .Field("_curPoint", &BallCtrl::_curPoint)
        .Field("_isDestroy", &BallCtrl::_isDestroy)
        .Field("_isScore", &BallCtrl::_isScore)
        .Field("_isGetLetter", &BallCtrl::_isGetLetter)
        .Field("_curLetterName", &BallCtrl::_curLetterName)
        .Field("_line", &BallCtrl::_line)
        .Field("_prevLine", &BallCtrl::_prevLine)
        .Field("_lineGravitySpeed", &BallCtrl::_lineGravitySpeed)
        .Field("_lineGravity", &BallCtrl::_lineGravity)
        .Field("_lineStep", &BallCtrl::_lineStep)
        .Field("_container", &BallCtrl::_container)
        .Field("_lineList", &BallCtrl::_lineList)
        .Field("_clickAngle", &BallCtrl::_clickAngle)
        .Field("_dis1", &BallCtrl::_dis1)
        .Field("_dis2", &BallCtrl::_dis2);
}

void BallCtrl::Awake() {
    m_onFinish = MessageCenter::AddMsgListener(Msg::kFinishCurLevel, {this, &BallCtrl::OnFinishCurLevel});
    m_onContinue = MessageCenter::AddMsgListener(Msg::kWVContinueBasketball, {this, &BallCtrl::OnContinue});
}

// Freezing stops input only. A ball already launched flies on, because FixedUpdate tests _isShot
// alone.
void BallCtrl::OnFinishCurLevel(const MessageEntity*) { _isFreezing = true; }
void BallCtrl::OnContinue(const MessageEntity*) { _isFreezing = false; }

void BallCtrl::Start() {
    // Replaces whatever value was loaded for _lineGravity, so the preview follows Gravity.
    _lineGravity = 2 * Gravity;
    if (eng::Object* point = GetWorld().Find(kBallPoint)) {
        _ballPoint = point->GetTransform().Position().XY();
    } else {
        eng::Log::Info(std::string("找不到 ") + kBallPoint);
    }
    GetTransform().SetPosition({_ballPoint.x, _ballPoint.y, 0});
    _rd = GetObject().GetComponent<eng::Rigidbody2D>();
}

eng::Object* BallCtrl::Container() {
    // Looked up again whenever the cached reference is empty, so a container that appears later is
    // still found.
    if (!_container) _container = GetWorld().Find(kPointContainer);
    return _container.Get();
}

eng::Vec2 BallCtrl::PointerWorld() const {
    const eng::Camera* camera = eng::Camera::MainOf(GetWorld());
    const eng::Vec2 screen = GetWorld().Sys<eng::InputSystem>().MousePosition();
    return camera ? camera->ScreenToWorldPoint(screen).XY() : screen;
}

void BallCtrl::Update() {
    if (_isFreezing || CheckClickUIObj::CheckIsClickUIObj()) return;
    const auto& input = GetWorld().Sys<eng::InputSystem>();
    // The checks are separate so that a press and a hold can share a frame. Press must come first,
    // since Hold measures movement from the _startPoint it sets.
    if (input.GetMouseButtonDown(0)) Press(PointerWorld());
    if (input.GetMouseButton(0)) Hold(PointerWorld());
    if (input.GetMouseButtonUp(0)) Release();
}

void BallCtrl::Press(eng::Vec2 pointer) {
    _startPoint = pointer;
    _clickAngle = AngleFromX(_startPoint - _ballPoint);
    // AngleFromX cannot tell below from above, so a press below the ball is replaced by a fixed
    // aim: 4 units up and 55 degrees, which becomes 85 with the 30 added next.
    if (_startPoint.y < _ballPoint.y) {
        _startPoint.y = _ballPoint.y + 4;
        _clickAngle = 55;
    }
    _power += 1.5f * eng::Vec2::Distance(_startPoint, _ballPoint);
    _clickAngle += 30;
    MoveSpeed = Direction(_clickAngle, _power);
    // MoveSpeed's length is the power, so a power of 10 asks for 33 dots; AddDots keeps only those
    // on the rising part.
    AddDots(static_cast<int>(std::floor(MoveSpeed.Length() / 0.3f)));
    MessageCenter::DispatchMessage(Msg::kPlayerAnim, MessageEntity(std::string("Ready")));
}

void BallCtrl::Hold(eng::Vec2 pointer) {
    _curPoint = pointer;
    const float dy = _curPoint.y - _startPoint.y;
    const float dx = _curPoint.x - _startPoint.x;
    _power += 2 * dy;
    // Dragging up raises the angle and dragging right lowers it: from 40, moving 1 up and 2 right
    // gives 40 + 6 - 10 = 36. The floor of 25 is stored, whereas the cap of 88 below limits only
    // the throw direction.
    _clickAngle = std::max(_clickAngle + 6 * dy - 5 * dx, 25.0f);
    MoveSpeed = Direction(std::min(_clickAngle, 88.0f), _power);
    if (!(MoveSpeed == _curMoveSpeed)) {
        ReplaceDots();
        _curMoveSpeed = MoveSpeed;
    }
    _dis2 = eng::Vec2::Distance(_curPoint, _ballPoint);
    float d = _dis2 - _dis1;
    // _dis1 changes only when this threshold is crossed, so slow movements add up: going from 3.0
    // to 3.6 away from the ball adds one dot.
    if (d > 0.5f) {
        AddDots(1);
        _dis1 = _dis2;
        d = 0;
    }
    if (d < -0.5f) {
        RemoveLastDot();
        _dis1 = _dis2;
    }
    _startPoint = _curPoint;
}

void BallCtrl::Release() {
    // Blocks further aiming while the launch is pending; only the weak-throw branch lifts it here.
    _isFreezing = true;
    _lineStep = 0;
    RemoveAllDots();
    if (_power > kMinThrowPower) {
        // The delayed action holds a reference it can test, so a ball destroyed during the delay
        // is not launched.
        eng::Ref<BallCtrl> self(this);
        WaitToDoSomething::Instance()->WaitForTimeToDo(kLaunchDelay, [self] {
            if (BallCtrl* ball = self.Get()) ball->Launch();
        });
        MessageCenter::DispatchMessage(Msg::kPlayerAnim, MessageEntity(std::string("Shot")));
    } else {
        _isFreezing = false;
        _power = kRestPower;
        MessageCenter::DispatchMessage(Msg::kPlayerAnim, MessageEntity(std::string("Idle")));
    }
}

// Gives the rigidbody its gravity and a random torque; the motion along MoveSpeed comes from
// FixedUpdate once _isShot is set.
void BallCtrl::Launch() {
    if (_rd) {
        _rd->gravityScale = 1.1f;
        _rd->AddTorque(static_cast<float>(GetWorld().Rng().IntInclusive(100, 149)));
    }
    _isShot = true;
    if (auto* drop = GetObject().GetComponent<BallDropItem>()) drop->StartDropItem(GetTransform(), kDropItems);
    if (auto* sprite = GetObject().GetComponent<eng::SpriteRenderer>()) sprite->SetEnabled(true);
}

void BallCtrl::FixedUpdate() {
    if (!_isShot) return;
    const float step = GetWorld().Time().fixedDeltaTime;
    dTime += step;
    // The fall speed is computed from the whole flight time, not added up: with Gravity -10 and
    // 0.02 s steps, it is -0.2 on the first step and -0.4 on the second.
    GritySpeed.y = Gravity * dTime;
    GetTransform().SetPosition(GetTransform().Position() + (MoveSpeed + GritySpeed) * step);
}

void BallCtrl::OnCollisionEnter2D(const eng::Collision2D&) {
    // Ends the scripted flight, then pushes the ball along x by 3 to 5 times its power, so 30 to
    // 50 for a power of 10.
    _isShot = false;
    const int m = GetWorld().Rng().IntInclusive(3, 5);
    if (_rd) _rd->AddForce({_power * static_cast<float>(m), 0});
}

void BallCtrl::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::Object& hit = other.GetObject();
    if (hit.CompareTag("Wall") || hit.CompareTag("Ground")) {
        // Removal is delayed, so the ball may touch more walls or ground; the flag keeps it to one
        // request for a next ball.
        if (!_isDestroy) {
            _isDestroy = true;
            MessageCenter::DispatchMessage(Msg::kNextBall, nullptr);
            GetObject().SetLayer(eng::Layers::NameToLayer(kRemovedLayer));
            GetWorld().Destroy(GetObject(), kRemoveDelay);
        }
        if (hit.CompareTag("Ground")) AudioManager::Instance()->PlayEffect(HitAE, false);
    }
    if (hit.CompareTag("CleanShot")) {
        ++_cleanShotCount;
        // Testing for exactly 2 reports the clean shot once, even if a further trigger is entered.
        if (_cleanShotCount == 2) {
            eng::Log::Info("-----------空心球------------");
            AudioManager::Instance()->PlayEffect("欢呼声", false);
            MessageCenter::DispatchMessage(Msg::kCleanShot, MessageEntity(std::nullopt, static_cast<int>(AddTimeIndex)));
        }
    }
    if (hit.Name() == "GoalCol" && !_isScore) {
        // The letter counts only if it was collected before the goal, and it is announced ahead of
        // the score.
        if (_isGetLetter) MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(_curLetterName));
        eng::Log::Info("--------进球了---------");
        _isScore = true;
        MessageCenter::DispatchMessage(Msg::kScore, nullptr);
    }
    if (hit.CompareTag("Letter") && !_isGetLetter) {
        _isGetLetter = true;
        // The name is copied now because the letter object is destroyed here, while the goal may
        // come later.
        _curLetterName = hit.Name();
        GetWorld().Destroy(hit);
    }
}

eng::Vec3 BallCtrl::DotPosition(int k) const {
    const float t = kDotStep * static_cast<float>(k);
    // The gravity term grows with k and is multiplied by t, which also grows with k, so the dots
    // bend into an arc. Dot 0 sits on the ball point.
    eng::Vec3 gravity{0, 0.05f * static_cast<float>(k) * _lineGravity, 0};
    eng::Vec3 p = eng::Vec3{_ballPoint.x, _ballPoint.y, 0} + (MoveSpeed + gravity) * t;
    p.z = 0;
    return p;
}

void BallCtrl::AddDots(int n) {
    eng::Object* container = Container();
    if (!_preLine || !container) return;
    for (int i = 0; i < n; ++i) {
        eng::Object* dot = GetWorld().Instantiate(*_preLine, container);
        if (!dot) return;
        dot->SetActive(true);
        dot->GetTransform().SetPosition({_ballPoint.x, _ballPoint.y, 0});
        _line = dot;
        // With no previous dot, the new one is compared with itself below and therefore kept.
        if (!_prevLine) _prevLine = dot;
        _lineGravitySpeed.y = 0.05f * static_cast<float>(_lineStep) * _lineGravity;
        dot->GetTransform().SetPosition(DotPosition(_lineStep));
        if (dot->GetTransform().Position().y < _prevLine->GetTransform().Position().y) {
            // Past the top of the arc: the row shows only the rising half.
            GetWorld().Destroy(*dot);
            // _lineStep does not advance, so the remaining dots of this call land on the same spot
            // and are dropped too.
            continue;
        }
        _prevLine = dot;
        _lineList.emplace_back(dot);
        ++_lineStep;
    }
}

void BallCtrl::ReplaceDots() {
    // AddDots and RemoveLastDot change _lineStep and the list together, so a dot's index serves as
    // its step.
    for (size_t i = 0; i < _lineList.size(); ++i)
        if (eng::Object* dot = _lineList[i].Get()) dot->GetTransform().SetPosition(DotPosition(static_cast<int>(i)));
}

void BallCtrl::RemoveLastDot() {
    // Keeps at least four dots, however near the pointer comes.
    if (_lineList.size() <= 4) return;
    --_lineStep;
    if (eng::Object* dot = _lineList.back().Get()) GetWorld().Destroy(*dot);
    _lineList.pop_back();
}

void BallCtrl::RemoveAllDots() {
    // Clears every child of the container, not just the listed dots; Release resets _lineStep to
    // match the emptied list.
    if (eng::Object* container = Container())
        for (const auto& child : container->Children()) GetWorld().Destroy(*child);
    _lineList.clear();
}
