#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollRect.h"

/// On an item inside a scroll list: hands the item's drags to the nearest scroll list above it, with
/// the item's own image out of hit-testing while a drag is passed on.
class GDragEventDispatcher : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(GDragEventDispatcher)
    eng::Ref<eng::ScrollRect> anotherScrollRect;
    eng::Ref<eng::Image> thisRaycast;

    static void Reflect(eng::TypeBuilder<GDragEventDispatcher>& b);
    void Start() override;
    uint32_t HandledPointerEvents() const override { return eng::kBeginDrag | eng::kDrag | eng::kEndDrag; }
    void OnBeginDrag(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
    void OnEndDrag(const eng::PointerEventData& e) override;
};
