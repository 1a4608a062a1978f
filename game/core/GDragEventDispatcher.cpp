/*
 * Forwards drag phases to the scroll list found in Start, and keeps the item's image out of
 * raycasts from begin to end.
 */
#include "game/core/GDragEventDispatcher.h"

#include "engine/core/Object.h"

ENG_REGISTER(GDragEventDispatcher);

void GDragEventDispatcher::Reflect(eng::TypeBuilder<GDragEventDispatcher>& b) {
    b.Field("anotherScrollRect", &GDragEventDispatcher::anotherScrollRect)
        .Field("thisRaycast", &GDragEventDispatcher::thisRaycast);
}

void GDragEventDispatcher::Start() {
    // Starts at the parent, so a ScrollRect on the item itself is not taken; the nearest one above
    // wins.
    for (eng::Object* o = GetObject().Parent(); o; o = o->Parent()) {
        if (auto* s = o->GetComponent<eng::ScrollRect>()) {
            anotherScrollRect = eng::Ref<eng::ScrollRect>(s);
            break;
        }
    }
    // Looked up only when a list is there to receive the drags.
    if (anotherScrollRect) thisRaycast = eng::Ref<eng::Image>(GetObject().GetComponent<eng::Image>());
}

void GDragEventDispatcher::OnBeginDrag(const eng::PointerEventData& e) {
    if (anotherScrollRect) anotherScrollRect->OnBeginDrag(e);
    if (thisRaycast) thisRaycast->raycastTarget = false;
}

void GDragEventDispatcher::OnDrag(const eng::PointerEventData& e) {
    if (anotherScrollRect) anotherScrollRect->OnDrag(e);
}

void GDragEventDispatcher::OnEndDrag(const eng::PointerEventData& e) {
    if (anotherScrollRect) anotherScrollRect->OnEndDrag(e);
    if (thisRaycast) thisRaycast->raycastTarget = true;
}
