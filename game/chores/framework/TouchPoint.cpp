#include "game/chores/framework/TouchPoint.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

eng::InputSystem& TouchPoint::Input() { return eng::World::Current()->Sys<eng::InputSystem>(); }

eng::Vec2 TouchPoint::Screen() { return Input().MousePosition(); }

eng::Vec3 TouchPoint::ToWorld(eng::Vec2 screen) {
    eng::Camera* cam = eng::Camera::Main();
    if (!cam) return {screen.x, screen.y, 0};
    return cam->ScreenToWorldPoint(screen);
}

eng::Collider2D* TouchPoint::ColliderUnder(uint32_t mask, float distance) {
    // The orthographic camera's ray runs along z, so in x and y it is a zero direction: a point query.
    const eng::Vec3 origin = World();
    eng::RaycastHit2D hit = eng::Physics2D::Raycast(origin.XY(), {0, 0}, distance, mask);
    return hit.collider.Get();
}

bool TouchPoint::Down() { return Input().GetMouseButtonDown(0); }
bool TouchPoint::Held() { return Input().GetMouseButton(0); }
bool TouchPoint::Up() { return Input().GetMouseButtonUp(0); }
