/*
 * Moves a marker along a smooth curve as the total distance grows. Awake turns the corner points
 * into samples once; a trajectory message sets the start index and _isMove, and Update then
 * advances length until it reaches the index of the stored total. Place turns length into a
 * position and heading in both cases.
 */
#include "game/games/pill/PillTrajectory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Messages.h"

ENG_REGISTER(PillTrajectory);

namespace {
/// A point's place in its parent: the anchored position on a canvas, else the local position.
eng::Vec3 LocalOf(eng::Object& o) {
    if (auto* r = o.GetComponent<eng::RectTransform>()) return {r->anchoredPosition.x, r->anchoredPosition.y, 0};
    return o.GetTransform().LocalPosition();
}
void SetLocal(eng::Object& o, eng::Vec3 p) {
    if (auto* r = o.GetComponent<eng::RectTransform>()) r->anchoredPosition = {p.x, p.y};
    else o.GetTransform().SetLocalPosition(p);
}
} // namespace

void PillTrajectory::Reflect(eng::TypeBuilder<PillTrajectory>& b) {
    b.Field("basePoint", &PillTrajectory::basePoint)
        .Field("baseCount", &PillTrajectory::baseCount)
        .Field("Speed", &PillTrajectory::Speed)
        .Field("samples", &PillTrajectory::samples)
        .Field("length", &PillTrajectory::length)
        .Field("_percentage", &PillTrajectory::_percentage)
        .Field("_isMove", &PillTrajectory::_isMove);
}

std::vector<eng::Vec3> PillTrajectory::Sample(const std::vector<eng::Vec3>& points, int count) {
    std::vector<eng::Vec3> out;
    const size_t n = points.size();
    if (n < 2 || count < 1) return out;
    std::vector<eng::Vec3> cp;
    cp.reserve(n + 2);
    // Each curve segment needs a neighbour on both sides, so the ends get a mirrored point: for
    // points 0 and 10 the extra one in front is -10.
    cp.push_back(points[0] + (points[0] - points[1]));
    cp.insert(cp.end(), points.begin(), points.end());
    cp.push_back(points[n - 1] + (points[n - 1] - points[n - 2]));
    // For a closed path A, B, C, A the front neighbour becomes C and the back one B, so the curve
    // passes the join without a kink.
    if (points.front() == points.back() && n >= 3) {
        cp.front() = cp[cp.size() - 3];
        cp.back() = cp[2];
    }
    const int k = static_cast<int>(cp.size()) - 3;
    const int total = count * static_cast<int>(n);
    out.reserve(static_cast<size_t>(total));
    for (int i = 1; i < total; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(total);
        // With 4 points and count 50, k is 3 and total 200; i = 100 gives t = 0.5, s = 1 and u =
        // 0.5, halfway through the middle segment. The cap at k - 1 keeps cp[s + 3] inside the
        // array if rounding brings t * k up to k.
        const int s = std::min(static_cast<int>(std::floor(t * static_cast<float>(k))), k - 1);
        const float u = t * static_cast<float>(k) - static_cast<float>(s);
        const eng::Vec3 p0 = cp[s], p1 = cp[s + 1], p2 = cp[s + 2], p3 = cp[s + 3];
        out.push_back(
            (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * (u * u) + (p1 * 3 - p0 - p2 * 3 + p3) * (u * u * u)) *
            0.5f);
    }
    return out;
}

void PillTrajectory::Awake() {
    std::vector<eng::Vec3> points;
    for (const auto& p : basePoint)
        if (p) points.push_back(LocalOf(*p));
    samples = Sample(points, baseCount);
    m_onTrajectory = MessageCenter::AddMsgListener(Msg::kPillTrajectory, {this, &PillTrajectory::OnTrajectory});
}

void PillTrajectory::OnTrajectory(const MessageEntity* msg) {
    const float m = msg ? msg->Get<float>(0, 0.0f) : 0.0f;
    _percentage = m / static_cast<float>(kChestMetres);
    length = std::min(_percentage * kSamplesAt500, kSamplesAt500);
    Place();
    _isMove = true;
}

void PillTrajectory::Update() {
    if (!_isMove) return;
    const int total = eng::KeyValueStore::Main().GetInt("PillTotalDis", 0);
    // The goal is read from the store each frame, so a total saved after the message still counts.
    // The integer division drops the fraction: 3 metres give 4050 / 500 = 8.
    if (length >= static_cast<float>(total * static_cast<int>(kSamplesAt500) / kChestMetres)) return;
    length = std::min(length + GetWorld().DeltaTime() * Speed, static_cast<float>(samples.size()) - 2);
    Place();
}

void PillTrajectory::Place() {
    // A path of fewer samples than 500 metres need stops the marker at its end instead of reading past it.
    if (samples.size() < 2) return;
    // The upper limit of size - 2 keeps samples[i + 1] valid for the heading.
    length = std::clamp(length, 0.0f, static_cast<float>(samples.size()) - 2);
    const size_t i = static_cast<size_t>(length);
    const eng::Vec3 here = samples[i], next = samples[i + 1];
    SetLocal(GetObject(), here);
    const float angle = std::atan2(next.y - here.y, next.x - here.x) * 180.0f / 3.14159265f;
    GetTransform().SetLocalEuler({0, 0, angle});
}
