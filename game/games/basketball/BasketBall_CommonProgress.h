#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

/// The score bar: a picture cut to the share of the target reached, catching up at `Speed` points a
/// second. As a UI image it grows in width (about its centre), as a scene sprite upwards.
class BasketBall_CommonProgress : public eng::Component {
    ENG_COMPONENT(BasketBall_CommonProgress)
    /// The bar of the current scene (set when its object is made); nullptr when there is none.
    static BasketBall_CommonProgress* Instance() { return s_instance.Get(); }

    /// A UI image (cut in width) rather than a scene sprite (cut in height).
    bool IsUI = true;
    /// Score points per second at which the shown progress catches up; default 5.
    float Speed = 5;
    /// The progress of a full bar (the target score).
    float MaxProgress = 1;
    eng::Ref<eng::Image> _img;
    eng::Ref<eng::SpriteRenderer> _sr;
    float _targetProgress = 0;
    float _curProgress = 0;

    static void Reflect(eng::TypeBuilder<BasketBall_CommonProgress>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void SetProgress(float progress) { _targetProgress = progress; }
    /// Empties the bar at once.
    void ResetProgress();

private:
    void Redraw();
    std::shared_ptr<const eng::Sprite> m_full; // the whole picture, cut from for every redraw
    static inline eng::Ref<BasketBall_CommonProgress> s_instance;
};
