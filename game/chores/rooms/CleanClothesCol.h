#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {
class ParticleSystem;
} // namespace eng

/// The iron of one garment: every spot tagged "ClothesCol" it passes is smoothed away with a puff of
/// steam; after the last, the garment's shine fades in, the room sparkles ("FINISH_LEVEL" [1]) and 4 s
/// later "NEXT_CLOTHE" brings the next garment.
class CleanClothesCol : public eng::Component {
    ENG_COMPONENT(CleanClothesCol)
    static constexpr const char* kSpotTag = "ClothesCol";
    static constexpr float kNextDelay = 4.0f;

    /// Spots still to pass; default 10.
    int ColCount = 10;
    /// Faded in once the last spot is passed, then hidden.
    eng::Ref<eng::SpriteRenderer> sr;
    /// A steam puff with a particle system, copied at every spot.
    eng::Ref<eng::Object> _goPrePs;

    static void Reflect(eng::TypeBuilder<CleanClothesCol>& b);
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    bool BrushOver() const { return brushOver; }

private:
    bool brushOver = false;
    bool m_finished = false;
    eng::Ref<eng::ParticleSystem> _ps;
};
