#pragma once
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/chores/framework/MoveItemBase.h"

/// The toilet-cleaner bottle. While it is held it follows the finger and sprays: the cleaner film on the
/// bowl fades in over 4 seconds of spraying, added up over as many holds as it takes. Then the film is
/// whole, the bottle goes away and, 2 seconds later, "喷完" with the key "洁厕剂" opens the brushing.
/// A released bottle stays where it was dropped.
class PenJieCeYe : public MoveItemBase {
    ENG_COMPONENT(PenJieCeYe)
    /// Seconds of spraying that finish the film.
    static constexpr float kSprayTime = 4.0f;
    /// Seconds from the finished film to "喷完".
    static constexpr float kDoneDelay = 2.0f;
    static constexpr const char* kSound = "喷雾调整前";
    static constexpr const char* kKey = "洁厕剂";

    /// The cleaner film on the bowl, faded in while spraying.
    eng::Ref<eng::SpriteRenderer> _jieCeYe;
    /// The spray from the nozzle.
    eng::Ref<eng::ParticleSystem> _particle;

    static void Reflect(eng::TypeBuilder<PenJieCeYe>& b);

    bool IsDrag() const { return _isDrag; }
    float SprayTime() const { return _time; }
    float FilmAlpha() const { return _colorA; }

protected:
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnDisable() override;

private:
    bool _isDrag = false;
    float _time = 0;
    float _colorA = 0;
    bool _done = false;
};
