#include "engine/ui/WorldAnchor.h"

#include "engine/render/Camera.h"

namespace eng {

ENG_REGISTER(WorldAnchor);

void WorldAnchor::Reflect(TypeBuilder<WorldAnchor>& b) { b.Field("target", &WorldAnchor::target); }

void WorldAnchor::Follow() {
    Camera* camera = Camera::Main();
    if (!target || !camera) return;
    // Under a root canvas a UI object's world space is screen pixels.
    const Vec2 s = camera->WorldToScreenPoint(target->GetTransform().Position());
    const Vec3 p = GetTransform().Position();
    GetTransform().SetPosition({s.x, s.y, p.z});
}

} // namespace eng
