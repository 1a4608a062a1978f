/*
 * Builds and drives a chain of jointed points that follows a dragged handle. Init registers the
 * anchor as entry 0 of listPoints and as the free end; from then on FixedUpdate runs the step for
 * lineState and redraws the line. PressTest leads from idle or wait into move, where MoveStep adds
 * points and pulls the free end, and a release leads to wait, where WaitStep holds it.
 * objLastPoint, curPointIndex and listPoints describe the same chain and must advance together.
 */
#include "game/chores/framework/CreateLine.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "game/chores/framework/TouchPoint.h"

ENG_REGISTER(CreateLine);

namespace {
eng::DistanceJoint2D* JointOf(eng::Object* o) { return o ? o->GetComponent<eng::DistanceJoint2D>() : nullptr; }
void SetJointDistance(eng::Object* o, float d) {
    if (auto* j = JointOf(o)) {
        // Automatic distance is switched off first, so that the joint keeps the length set here
        // instead of working out its own.
        j->autoConfigureDistance = false;
        j->distance = d;
    }
}
} // namespace

void CreateLine::Reflect(eng::TypeBuilder<CreateLine>& b) {
    b.Field("initAwake", &CreateLine::initAwake)
        .Field("offset", &CreateLine::offset)
        .Field("pointCount", &CreateLine::pointCount)
        .Field("createDis", &CreateLine::createDis)
        .Field("objGun", &CreateLine::objGun)
        .Field("objPointsParent", &CreateLine::objPointsParent)
        .Field("objStartPoint", &CreateLine::objStartPoint)
        .Field("prefPoint", &CreateLine::prefPoint)
        .Field("lineRenderer", &CreateLine::lineRenderer)
        .Field("lineState", &CreateLine::lineState)
        .Field("objLastPoint", &CreateLine::objLastPoint)
        .Field("CreatePosOffset", &CreateLine::CreatePosOffset)
        .Field("IsForBrush", &CreateLine::IsForBrush)
        .Field("_tempGo", &CreateLine::_tempGo)
        .Op("Init", &CreateLine::Init);
}

void CreateLine::Start() {
    if (initAwake) Init();
}

// Expects listPoints to be empty, as it appends the anchor that Draw reads as entry 0. Without a
// start point it logs and leaves lineState as it was.
void CreateLine::Init() {
    if (!objStartPoint) {
        eng::Log::Info("CreateLine " + GetObject().Name() + ": no start point");
        return;
    }
    objLastPoint = objStartPoint;
    listPoints.emplace_back(objStartPoint);
    if (lineRenderer) {
        lineRenderer->SetPositionCount(1);
        lineRenderer->SetPosition(0, objStartPoint->GetTransform().Position());
    }
    lineState = LineState::idle;
    eng::Log::Info("Init");
}

eng::Rigidbody2D* CreateLine::EndBody() const { return objLastPoint ? objLastPoint->GetComponent<eng::Rigidbody2D>() : nullptr; }

void CreateLine::FixedUpdate() {
    switch (lineState) {
    case LineState::wait:
        WaitStep();
        Draw();
        break;
    case LineState::move:
        MoveStep();
        Draw();
        break;
    case LineState::idle:
        IdleStep();
        Draw();
        break;
    case LineState::disable:
    case LineState::charge: break;
    }
    // Comes after the state's own step, so in brush mode a tap's pull towards _tempGo is the last
    // move requested for the free end. A press at (1, 1) released at (1.1, 1) is 0.1 apart, under
    // 0.2, and counts as a tap.
    if (IsForBrush && BrushTap() && _tempGo)
        if (eng::Rigidbody2D* rb = EndBody()) rb->MovePosition(_tempGo->GetTransform().Position().XY());
}

void CreateLine::Draw() {
    if (!lineRenderer) return;
    // One vertex more than curPointIndex, because the anchor is vertex 0 and the added points
    // count from 1.
    lineRenderer->SetPositionCount(curPointIndex + 1);
    for (int i = 0; i <= curPointIndex && i < static_cast<int>(listPoints.size()); ++i)
        if (eng::Object* p = listPoints[static_cast<size_t>(i)].Get()) lineRenderer->SetPosition(i, p->GetTransform().Position());
}

void CreateLine::PressTest() {
    if (!TouchPoint::Down()) return;
    eng::Collider2D* hit = TouchPoint::ColliderUnder(eng::Physics2D::kDefaultRaycastLayers, eng::Physics2D::kInfinity);
    // The collider has to sit on objGun itself; a hit on one of its children does not start the
    // drag.
    if (!hit || !objGun || &hit->GetObject() != objGun.Get()) return;
    if (IsForBrush) _clickPos = TouchPoint::World().XY();
    lineState = LineState::move;
}

void CreateLine::IdleStep() { PressTest(); }

// Adds at most one point per physics step. With createDis 0.5, the free end at (0, 0) and the
// target at (1.2, 0), this step places a point at (0.5, 0). If it stays there, the next step adds
// one at (1, 0), and the 0.2 left is too short for another, so the free end is moved to the target
// instead.
void CreateLine::MoveStep() {
    if (!objLastPoint) return;
    eng::Vec2 target = TouchPoint::World().XY() + CreatePosOffset;
    const eng::Vec2 last = objLastPoint->GetTransform().Position().XY();
    const eng::Vec2 dir = target - last;
    bool added = false;
    if (dir.Length() >= createDis) {
        if (!EndIsAnchor()) {
            // The free end is about to become an inner point: its joint returns to createDis,
            // undoing the slack of an earlier release, and it starts to hang. The anchor is left
            // as it is.
            SetJointDistance(objLastPoint.Get(), createDis);
            if (eng::Rigidbody2D* rb = EndBody()) rb->gravityScale = kHangingGravity;
        }
        // The anchor is not counted: a pointCount of 30 allows 30 added points and 31 entries in
        // listPoints.
        if (curPointIndex < pointCount && prefPoint) {
            eng::Object* parent = objPointsParent ? objPointsParent.Get() : nullptr;
            eng::Object* point = GetWorld().Instantiate(*prefPoint, parent);
            if (point) {
                point->SetActive(true);
                point->GetTransform().SetPosition({last + dir.Normalized() * createDis, 0});
                if (auto* j = JointOf(point)) {
                    j->autoConfigureDistance = false;
                    j->distance = createDis;
                    // EndBody still means the previous point here. The joint must be connected
                    // before objLastPoint changes below, or the new point would be joined to
                    // itself.
                    j->connectedBody = EndBody();
                }
                // The new free end is steered by MovePosition, so it carries no gravity until
                // another point follows it.
                if (auto* rb = point->GetComponent<eng::Rigidbody2D>()) rb->gravityScale = 0;
                ++curPointIndex;
                if (lineRenderer) {
                    lineRenderer->SetPositionCount(curPointIndex + 1);
                    lineRenderer->SetPosition(curPointIndex, point->GetTransform().Position());
                }
                listPoints.emplace_back(point);
                objLastPoint = point;
                added = true;
            }
        } else if (!IsForBrush) {
            // With no point to add, the move is limited to createDis per step: from (0, 0) with
            // the pointer at (3, 0), the target becomes (0.5, 0).
            target = last + dir.Normalized() * createDis;
        }
    }
    // In brush mode a tap on the handle leaves the free end to be pulled to _tempGo. The release
    // below is still looked for, or the line could never leave this state.
    if (!added && !(IsForBrush && BrushTap()) && !EndIsAnchor())
        if (eng::Rigidbody2D* rb = EndBody()) rb->MovePosition(target);
    // The handle is placed from the free end, not from the pointer, so it stays with the line when
    // the line cannot reach the pointer. With the default offset and the end at (2, 0), it sits at
    // (1, 0.5).
    if (!IsForBrush && objGun) objGun->GetTransform().SetPosition({objLastPoint->GetTransform().Position().XY() + offset, 0});
    if (TouchPoint::Up()) {
        if (IsForBrush) _nextPos = TouchPoint::World().XY();
        // Lengthens the last joint from 0.5 to 0.75 at the default spacing; the next point added
        // after it sets the length back.
        if (!EndIsAnchor()) SetJointDistance(objLastPoint.Get(), kSlack * createDis);
        waitPos = objLastPoint->GetTransform().Position().XY() - offset;
        lineState = LineState::wait;
    }
}

void CreateLine::WaitStep() {
    // The move is requested again in every step, because the free end is still subject to its
    // joint. An anchor with no points added is not moved.
    if (!EndIsAnchor())
        if (eng::Rigidbody2D* rb = EndBody()) rb->MovePosition(waitPos);
    // Looks for a new press on the handle, which resumes the drag with the points already made.
    PressTest();
}
