/*
 * Builds tweens that animate one value of a UI component. Each public method supplies a getter and
 * a setter to Make, which wraps them with a liveness check, hands them to Tweens::To and ties the
 * result to the component and its object. The caller gets the Tween back for further settings.
 */
#include "engine/ui/UiTweens.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// A tween of one value of a component, tied to its object and to the component itself.
template <class T, class C, class Get, class Set>
Tween Make(C& component, T end, float duration, Get get, Set set) {
    // Both lambdas hold this reference, not the component's address, because the tween can outlive
    // the component. Once it is gone the getter yields T{}, which is 0 for a float, and the setter
    // does nothing.
    Ref<C> ref(&component);
    Tween tw = Tweens::To<T>(
        component.GetWorld(), [ref, get]() -> T { return ref ? get(*ref) : T{}; },
        [ref, set](T v) {
            if (C* c = ref.Get()) set(*c, v);
        },
        end, duration);
    tw.SetTarget(component.GetObject());
    // The target above is the object; the guard covers a component that goes away while its object
    // lives on.
    tw.Core()->guard = Ref<Component>(&component);
    return tw;
}

} // namespace

// Writes the alpha alone, so red, green and blue set elsewhere during the fade are kept.
Tween UiTweens::DOFade(Graphic& graphic, float endAlpha, float duration) {
    return Make<float>(
        graphic, endAlpha, duration, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; });
}

Tween UiTweens::DOColor(Graphic& graphic, Color end, float duration) {
    return Make<Color>(
        graphic, end, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, Color c) { g.color = c; });
}

Tween UiTweens::DOAnchorPos(RectTransform& rect, Vec2 end, float duration) {
    return Make<Vec2>(
        rect, end, duration,
        [](RectTransform& r) {
            // Refresh has to come before the read, because the value read here is where the tween
            // starts from.
            r.Refresh();
            return r.anchoredPosition;
        },
        [](RectTransform& r, Vec2 v) { r.anchoredPosition = v; });
}

// Only x is written, so this can run together with DOAnchorPosY on the same rectangle without
// either undoing the other.
Tween UiTweens::DOAnchorPosX(RectTransform& rect, float end, float duration) {
    return Make<float>(
        rect, end, duration,
        [](RectTransform& r) {
            r.Refresh();
            return r.anchoredPosition.x;
        },
        [](RectTransform& r, float v) { r.anchoredPosition.x = v; });
}

Tween UiTweens::DOAnchorPosY(RectTransform& rect, float end, float duration) {
    return Make<float>(
        rect, end, duration,
        [](RectTransform& r) {
            r.Refresh();
            return r.anchoredPosition.y;
        },
        [](RectTransform& r, float v) { r.anchoredPosition.y = v; });
}

Tween UiTweens::DOSizeDelta(RectTransform& rect, Vec2 end, float duration) {
    return Make<Vec2>(
        rect, end, duration, [](RectTransform& r) { return r.sizeDelta; }, [](RectTransform& r, Vec2 v) { r.sizeDelta = v; });
}

// The setter goes through SetFillAmount, unlike the other tweens here, which write their fields
// directly.
Tween UiTweens::DOFillAmount(Image& image, float end, float duration) {
    return Make<float>(
        image, end, duration, [](Image& i) { return i.fillAmount; }, [](Image& i, float v) { i.SetFillAmount(v); });
}

} // namespace eng
