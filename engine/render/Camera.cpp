/*
 * Picks a world's main camera and converts between screen pixels and world units. Cameras put
 * themselves on one list shared by all worlds when enabled and leave it when disabled, so the
 * choice can usually be made without walking the scene. The conversions derive from ViewSize,
 * which reads the current screen size on each call, so their results change with the screen.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER(Camera);

void Camera::Reflect(TypeBuilder<Camera>& b) {
    b.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("minAspect", &Camera::minAspect);
}

Camera* Camera::Main() {
    World* w = World::Current();
    return w ? MainOf(*w) : nullptr;
}

namespace {
// Every enabled camera on an active object, in any world.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

// The shared list holds raw pointers, so a camera still listed must leave it here; EngineDisable
// returns at once if it already has.
Camera::~Camera() { EngineDisable(); }

void Camera::EngineEnable() {
    if (m_listed) return;
    LiveCameras().push_back(this);
    m_listed = true;
}

void Camera::EngineDisable() {
    if (!m_listed) return;
    auto& list = LiveCameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_listed = false;
}

Camera* Camera::MainOf(const World& world) {
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    int taggedCount = 0, count = 0;
    for (Camera* c : LiveCameras()) {
        if (&c->GetWorld() != &world || !c->Enabled() || c->IsDestroyPending() || !c->GetObject().ActiveInHierarchy()) continue;
        ++count;
        if (!any) any = c;
        if (c->GetObject().CompareTag("MainCamera")) {
            ++taggedCount;
            if (!tagged) tagged = c;
        }
    }
    // The list is in the order of enabling, not scene order, so it settles the answer only when
    // there is no choice to make.
    if (taggedCount == 1) return tagged;
    if (taggedCount == 0 && count <= 1) return any;
    // Two would do: the first in scene order wins, as the scene is walked.
    Camera* first = nullptr;
    for (Camera* c : world.FindComponents<Camera>()) {
        if (!c->Enabled() || c->IsDestroyPending()) continue;
        if (c->GetObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::ViewSize() const {
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    // With minAspect 16/9 and a 1024 x 768 screen, 5.4 becomes 5.4 * 1.778 / 1.333 = 7.2, and the
    // half width 7.2 * 1.333 = 9.6, just as on a 16:9 screen.
    return minAspect > 0 && aspect < minAspect ? orthographicSize * minAspect / aspect : orthographicSize;
}

float Camera::UnitsPerPixel() const { return 2.0f * ViewSize() / static_cast<float>(Screen::Height()); }

float Camera::HalfWidth() const {
    return ViewSize() * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
    const float upp = UnitsPerPixel();
    Vec3 c = GetTransform().Position();
    return {c.x + (s.x - Screen::Width() * 0.5f) * upp, c.y + (s.y - Screen::Height() * 0.5f) * upp, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    const float upp = UnitsPerPixel();
    Vec3 c = GetTransform().Position();
    return {(w.x - c.x) / upp + Screen::Width() * 0.5f, (w.y - c.y) / upp + Screen::Height() * 0.5f};
}

} // namespace eng
