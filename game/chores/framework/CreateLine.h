#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"

/// An elastic line pulled from a fixed anchor by dragging a handle: points (copies of prefPoint, each
/// with a Rigidbody2D and a DistanceJoint2D to the point before) are added createDis apart as the
/// handle moves away, up to pointCount, and drawn as one polyline. Released, the free end is held
/// where it was until the handle is grabbed again. The pointer is read in the physics steps.
class CreateLine : public eng::Component {
    ENG_COMPONENT(CreateLine)
    enum class LineState : int32_t { idle = 0, move = 1, wait = 2, disable = 3, charge = 4 };

    /// In brush mode a press and a release closer than this (world units) pull the free end to _tempGo.
    static constexpr float kBrushTapDistance = 0.2f;
    /// Gravity scale of a point once another follows it.
    static constexpr float kHangingGravity = 10.0f;
    /// The released free end's joint is loosened by this factor.
    static constexpr float kSlack = 1.5f;

    /// Start the line by itself before the first frame.
    bool initAwake = false;
    /// Where the handle sits relative to the free end; default (-1, 0.5).
    eng::Vec2 offset{-1, 0.5f};
    /// The most points that may be added; default 30.
    int pointCount = 30;
    /// Spacing of the points, world units; default 0.5.
    float createDis = 0.5f;
    eng::Ref<eng::Object> objGun;
    eng::Ref<eng::Object> objPointsParent;
    eng::Ref<eng::Object> objStartPoint;
    /// Template of one point: a Rigidbody2D and a DistanceJoint2D.
    eng::Ref<eng::Object> prefPoint;
    eng::Ref<eng::LineRenderer> lineRenderer;
    LineState lineState = LineState::disable;
    eng::Ref<eng::Object> objLastPoint;
    /// Added to the pointer position to get the free end's target.
    eng::Vec2 CreatePosOffset;
    bool IsForBrush = false;
    /// In brush mode, where the free end is pulled.
    eng::Ref<eng::Object> _tempGo;

    static void Reflect(eng::TypeBuilder<CreateLine>& b);
    void Start() override;
    void FixedUpdate() override;

    /// Starts the line: the anchor is the free end, and presses on the handle are awaited.
    void Init();

    int CurPointIndex() const { return curPointIndex; }
    const std::vector<eng::Ref<eng::Object>>& Points() const { return listPoints; }
    eng::Vec2 WaitPos() const { return waitPos; }

private:
    void IdleStep();
    void MoveStep();
    void WaitStep();
    void Draw();
    /// A press this step on objGun: brush mode remembers where, and the drag begins.
    void PressTest();
    bool EndIsAnchor() const { return objLastPoint.Get() == objStartPoint.Get(); }
    eng::Rigidbody2D* EndBody() const;
    bool BrushTap() const { return eng::Vec2::Distance(_clickPos, _nextPos) < kBrushTapDistance; }

    int curPointIndex = 0;
    eng::Vec2 waitPos;
    std::vector<eng::Ref<eng::Object>> listPoints;
    eng::Vec2 _clickPos;
    eng::Vec2 _nextPos;
};

ENG_ENUM_NAMES(CreateLine::LineState, "idle", "move", "wait", "disable", "charge")
