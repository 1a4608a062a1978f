#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace eng {

class Graphic;
class Image;
class RectTransform;

/// Tweens of UI values, built on Tweens::To. Each is tied to the component's object (it dies quietly
/// with it, and Tweens::KillAll reaches it) and to the component itself. Durations in seconds of scaled
/// time (SetUpdate(true) for a pause menu); the default ease is Ease::OutQuad.
class UiTweens {
public:
    /// The alpha of an Image's or Text's colour to end (0..1).
    static Tween DOFade(Graphic& graphic, float endAlpha, float duration);
    /// The whole colour (alpha included) to end.
    static Tween DOColor(Graphic& graphic, Color end, float duration);
    /// anchoredPosition to end, canvas units.
    static Tween DOAnchorPos(RectTransform& rect, Vec2 end, float duration);
    /// anchoredPosition x (or y) only.
    static Tween DOAnchorPosX(RectTransform& rect, float end, float duration);
    static Tween DOAnchorPosY(RectTransform& rect, float end, float duration);
    /// sizeDelta to end, canvas units.
    static Tween DOSizeDelta(RectTransform& rect, Vec2 end, float duration);
    /// An Image's fillAmount to end (0..1).
    static Tween DOFillAmount(Image& image, float end, float duration);
};

} // namespace eng
