#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollRect.h"

/// Passes drags on this object to a scroll list (the one set, or the nearest found upwards).
class DragScrollView : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(DragScrollView)
    eng::Ref<eng::ScrollRect> scrollView;
    /// An older setting, moved into scrollView when that is empty.
    eng::Ref<eng::ScrollRect> draggablePanel;
    eng::Transform* mTrans = nullptr;
    eng::Ref<eng::ScrollRect> mScroll;
    bool mAutoFind = false;
    bool mStarted = false;

    static void Reflect(eng::TypeBuilder<DragScrollView>& b) {
        b.Field("mScroll", &DragScrollView::mScroll)
            .Field("mAutoFind", &DragScrollView::mAutoFind)
            .Field("mStarted", &DragScrollView::mStarted)
            .Field("scrollView", &DragScrollView::scrollView)
            .Field("draggablePanel", &DragScrollView::draggablePanel);
    }
    void OnEnable() override;
    void Start() override;
    uint32_t HandledPointerEvents() const override { return eng::kBeginDrag | eng::kDrag | eng::kEndDrag; }
    void OnInitializePotentialDrag(const eng::PointerEventData& e) override;
    void OnBeginDrag(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
    void OnEndDrag(const eng::PointerEventData& e) override;

private:
    void FindScrollView();
};
