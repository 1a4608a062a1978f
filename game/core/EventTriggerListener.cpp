/*
 * Gets an object's listener, adding one if needed; a null object gives nullptr.
 */
#include "game/core/EventTriggerListener.h"

ENG_REGISTER(EventTriggerListener);

EventTriggerListener* EventTriggerListener::Get(eng::Object* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<EventTriggerListener>()) return l;
    return go->AddComponent<EventTriggerListener>();
}
