#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER(Camera);

void Camera::Reflect(TypeBuilder<Camera>& b) {
    b.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
}

Camera* Camera::Main() {
    World* w = World::Current();
    return w ? MainOf(*w) : nullptr;
}

Camera* Camera::MainOf(const World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.FindComponents<Camera>()) {
        if (!c->Enabled() || c->IsDestroyPending()) continue;
        if (c->GetObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::UnitsPerPixel() const { return 2.0f * orthographicSize / static_cast<float>(Screen::Height()); }

float Camera::HalfWidth() const {
    return orthographicSize * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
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
