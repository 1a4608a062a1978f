/*
 * Settles which scroll list this object serves, on start and again on enabling, and forwards the
 * drag phases to it while the reference holds.
 */
#include "game/core/DragScrollView.h"

#include "engine/core/Object.h"

ENG_REGISTER(DragScrollView);

void DragScrollView::OnEnable() {
    mTrans = &GetTransform();
    if (!scrollView && draggablePanel) {
        scrollView = draggablePanel;
        draggablePanel.Reset();
    }
    // Before Start this does nothing, as Start makes the first search itself. Later enabling
    // repeats it for an automatic or lost target.
    if (mStarted && (mAutoFind || !mScroll)) FindScrollView();
}

void DragScrollView::Start() {
    mStarted = true;
    FindScrollView();
}

void DragScrollView::FindScrollView() {
    eng::ScrollRect* found = GetObject().GetComponentInParent<eng::ScrollRect>();
    // A list already set is kept even if another is nearer; it counts as automatic only when the
    // search finds the same one.
    if (!scrollView) {
        scrollView = eng::Ref<eng::ScrollRect>(found);
        mAutoFind = true;
    } else if (scrollView.Get() == found) {
        mAutoFind = true;
    }
    mScroll = scrollView;
}

void DragScrollView::OnInitializePotentialDrag(const eng::PointerEventData& e) {
    if (scrollView) scrollView->OnInitializePotentialDrag(e);
}
void DragScrollView::OnBeginDrag(const eng::PointerEventData& e) {
    if (scrollView) scrollView->OnBeginDrag(e);
}
void DragScrollView::OnDrag(const eng::PointerEventData& e) {
    if (scrollView) scrollView->OnDrag(e);
}
void DragScrollView::OnEndDrag(const eng::PointerEventData& e) {
    if (scrollView) scrollView->OnEndDrag(e);
}
