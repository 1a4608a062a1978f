/*
 * Turns pointer movement into a trail of stamp objects. Update reads the pointer once a frame: a
 * press on the tagged handle opens a stroke, held frames pass the last two path points and the
 * pointer to Beizier, and LayStamp handles the points it returns. twoPoints tells whether lastPos
 * belongs to the current stroke, and m_stampsAt is kept from stroke to stroke so that spots stay
 * limited.
 */
#include "game/chores/framework/DrawMask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/Tips_Touch.h"
#include "game/chores/framework/TouchPoint.h"

ENG_REGISTER(DrawMask);

namespace {
// A stroke can never need more stamps in one frame than this (a jump across a 4K screen at the
// smallest spacing); it keeps a tiny or zero radius from asking for millions.
constexpr float kMaxSegments = 4096;
} // namespace

void DrawMask::Reflect(eng::TypeBuilder<DrawMask>& b) {
    b.Field("radius", &DrawMask::radius)
        .Field("brush", &DrawMask::brush)
        .Field("objHandler", &DrawMask::objHandler)
        .Field("objMat", &DrawMask::objMat)
        .Field("_ps", &DrawMask::_ps)
        .Field("IsHideTips", &DrawMask::IsHideTips)
        .Field("ColOffset", &DrawMask::ColOffset)
        .Field("AudioName", &DrawMask::AudioName);
}

void DrawMask::Start() {
    if (!IsHideTips && objHandler)
        Tips_Touch::Instance()->ShowClick(objHandler->GetTransform().Position().XY() + eng::Vec2{0, 2});
}

// A quadratic curve with start as its control point, so the curve is pulled toward start without
// passing through it. With start (0,0), mid (10,0), end (10,10) and 2 segments, the points are
// (10,0), (5,2.5) and (10,10).
std::vector<eng::Vec2> DrawMask::Beizier(eng::Vec2 start, eng::Vec2 mid, eng::Vec2 end, int segments) {
    segments = std::max(segments, 1);
    std::vector<eng::Vec2> out;
    out.reserve(static_cast<size_t>(segments) + 1);
    out.push_back(mid);
    for (int i = 1; i < segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1 - t;
        out.push_back(mid * (u * u) + start * (2 * t * u) + end * (t * t));
    }
    // Added outside the loop so that the piece ends exactly on end, and so that one segment still
    // gives two points.
    out.push_back(end);
    return out;
}

void DrawMask::Update() {
    const eng::Vec2 pointer = TouchPoint::Screen();
    if (TouchPoint::Down()) {
        eng::Collider2D* hit = TouchPoint::ColliderUnder(eng::Physics2D::kDefaultRaycastLayers, eng::Physics2D::kInfinity);
        if (hit && hit->GetObject().CompareTag(kHandleTag)) {
            Tips_Touch::Instance()->Close();
            Finger_Tips::Instance()->CloseFinger();
            startDraw = true;
            onStartDraw.Invoke(TouchPoint::ToWorld(pointer));
            // lastPos is not set here: twoPoints is still false, so the first held frame sets it
            // before any curve is built.
            penultPos = pointer;
        }
        _prePos = pointer;
    }
    if (startDraw && TouchPoint::Held()) {
        // Small moves take the else branch and still shift lastPos, so the distance is measured
        // from frame to frame and does not add up.
        if (twoPoints && eng::Vec2::Distance(pointer, lastPos) > kMinMove) {
            // A 10 pixel move at radius 0.5 gives 20 segments, so 21 points. The finite check also
            // keeps the cast to int defined.
            const float spacing = eng::Vec2::Distance(lastPos, pointer) / radius;
            // A radius of zero or less would ask for endless stamps: lay the fewest instead.
            const int n = (std::isfinite(spacing) && spacing > 1) ? static_cast<int>(std::min(spacing, kMaxSegments)) : 1;
            const std::vector<eng::Vec2> curve = Beizier(penultPos, lastPos, pointer, n);
            for (size_t i = 0; i < curve.size(); ++i) LayStamp(curve[i], i + 1 == curve.size());
            drawing.Invoke(TouchPoint::ToWorld(pointer));
            lastPos = pointer;
            // The next piece bends toward the last point before the pointer, which keeps the
            // path's direction.
            if (curve.size() > 1) penultPos = curve[curve.size() - 2];
        } else {
            twoPoints = true;
            lastPos = pointer;
        }
        // The press frame has already moved _prePos to the pointer, so the jump from an earlier
        // touch does not count as quick movement.
        if (_ps && eng::Vec2::Distance(pointer, _prePos) > kQuickMove && !_ps->IsPlaying()) _ps->Play();
        _prePos = pointer;
    }
    if (TouchPoint::Up()) {
        onEndDraw.Invoke(TouchPoint::ToWorld(pointer));
        startDraw = false;
        twoPoints = false;
        if (_ps) _ps->Stop();
    }
}

void DrawMask::LayStamp(eng::Vec2 screen, bool last) {
    const float cell = std::isfinite(radius) && radius > 0 ? radius / 2 : 1.0f;
    const auto cx = static_cast<int64_t>(std::floor(screen.x / cell));
    const auto cy = static_cast<int64_t>(std::floor(screen.y / cell));
    // The cell's x fills the upper 32 bits and its y the lower ones. At radius 0.5 the cell is
    // 0.25, so (10.6, 3.1) falls in cell (42, 12). The cast of cy to 32 bits keeps a negative y
    // from spilling its sign into x.
    const uint64_t spot = (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint64_t>(static_cast<uint32_t>(cy));
    int& here = m_stampsAt[spot];
    // A painted spot needs nothing, unless the tool must come to it (the stroke's last point).
    if (here >= kStampsPerSpot && !last) return;
    eng::Vec3 w = TouchPoint::ToWorld(screen);
    if (objMat) {
        const eng::Vec3 m = objMat->GetTransform().Position();
        w.x -= m.x;
        w.y -= m.y;
    }
    if (here < kStampsPerSpot) {
        eng::Object* stamp = nullptr;
        while (!stamp && !brushesPool.empty()) {
            stamp = brushesPool.back().Get();
            brushesPool.pop_back();
        }
        if (!stamp) {
            if (!brush) return;
            stamp = GetWorld().Instantiate(*brush, &GetObject());
            if (!stamp) return;
            stamp->GetTransform().SetLocalEuler({0, 0, 0});
        }
        stamp->GetTransform().SetLocalPosition({w.x + ColOffset.x, w.y + ColOffset.y, 0});
        stamp->GetTransform().SetLocalScale({radius, radius, radius});
        stamp->SetActive(true);
        activeBrushes.emplace_back(stamp);
        // Counted only once a stamp is placed; the early returns above leave the spot's count as
        // it was.
        ++here;
    }
    // The tool comes to each stamp and to the stroke's last point, painted already or not.
    if (objHandler) objHandler->GetTransform().SetLocalPosition({w.x, w.y, 0});
}
