#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

/// The hose over the bowl. It does not move: while the finger that pressed it stays down, water runs.
/// The water fades in over 4 seconds of running, added up over holds; after 2 seconds the foam in the
/// bowl is washed away, and 2 seconds after the fourth "喷完" with the key "水" opens the drying.
class PenShui : public eng::Component {
    ENG_COMPONENT(PenShui)
    /// Seconds of water that finish the rinsing.
    static constexpr float kRinseTime = 4.0f;
    /// Seconds of water that wash the foam away.
    static constexpr float kFoamTime = 2.0f;
    /// Seconds from the finished rinsing to "喷完".
    static constexpr float kDoneDelay = 2.0f;
    static constexpr const char* kSound = "冲水";
    static constexpr const char* kKey = "水";

    /// The running water, faded in while rinsing.
    eng::Ref<eng::SpriteRenderer> _spriteShui;
    /// The foam in the bowl, hidden after 2 seconds of water.
    eng::Ref<eng::Object> _bubble;
    /// The water drops from the hose head.
    eng::Ref<eng::ParticleSystem> _particle;

    static void Reflect(eng::TypeBuilder<PenShui>& b);

    bool IsDrag() const { return _isDrag; }
    float RinseTime() const { return _time; }
    float WaterAlpha() const { return _colorA; }
    bool Done() const { return _done; }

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
