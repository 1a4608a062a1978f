/*
 * Looks up the world's event system once and keeps the pointer afterwards.
 */
#include "game/core/UIObjectMask.h"

#include "engine/core/World.h"

ENG_REGISTER(UIObjectMask);

eng::EventSystem& UIObjectMask::GraphicRaycaster() {
    if (!_graphicRaycaster) _graphicRaycaster = &eng::EventSystem::Of(GetWorld());
    return *_graphicRaycaster;
}
