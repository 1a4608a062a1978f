/*
 * Answers from the current world's input and event systems whether UI lies under the touches or
 * the pointer.
 */
#include "game/core/CheckClickUIObj.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/core/UIObjectMask.h"

bool CheckClickUIObj::CheckIsClickUIObj() {
    eng::World* w = eng::World::Current();
    if (!w) return true;
    auto& input = w->Sys<eng::InputSystem>();
    if (input.TouchCount() == 0) return true;
    auto& events = eng::EventSystem::Of(*w);
    if (!events.IsPointerOverUI(input.GetTouch(0).fingerId)) return false;
    // The first finger is over UI here, so a second one decides: over the play field it gives
    // false. Further fingers are not looked at.
    if (input.TouchCount() < 2) return true;
    return events.IsPointerOverUI(input.GetTouch(1).fingerId);
}

bool CheckClickUIObj::CheckGuiRaycastObjects() {
    eng::World* w = eng::World::Current();
    if (!w) return false;
    UIObjectMask* mask = UIObjectMask::Instance();
    eng::EventSystem& raycaster = mask ? mask->GraphicRaycaster() : eng::EventSystem::Of(*w);
    return raycaster.RaycastTop(w->Sys<eng::InputSystem>().MousePosition()) != nullptr;
}
