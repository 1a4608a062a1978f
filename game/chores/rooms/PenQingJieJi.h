#pragma once
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/chores/framework/MoveItemBase.h"

/// The window-cleaner spray bottle. While it is held it follows the finger and sprays: the cleaner
/// film on the glass fades in over 3 seconds of holding, added up over as many holds as it takes.
/// Then the film gives way to the finished cleaner (`_qingJieYe`), the bottle goes away and, 2 seconds
/// later, "喷完清洁剂" calls for the wiper. A released bottle stays where it was dropped.
class PenQingJieJi : public MoveItemBase {
    ENG_COMPONENT(PenQingJieJi)
    /// Seconds of spraying that finish the film.
    static constexpr float kSprayTime = 3.0f;
    /// Seconds from the finished film to "喷完清洁剂".
    static constexpr float kWiperDelay = 2.0f;
    static constexpr const char* kSound = "喷雾调整前";

    /// The cleaner film on the glass, faded in while spraying.
    eng::Ref<eng::SpriteRenderer> _qingJieYeStatic;
    /// Shown when spraying is done.
    eng::Ref<eng::Object> _qingJieYe;
    /// The spray from the nozzle.
    eng::Ref<eng::ParticleSystem> _particle;

    static void Reflect(eng::TypeBuilder<PenQingJieJi>& b);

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
