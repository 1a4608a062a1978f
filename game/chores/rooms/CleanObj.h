#pragma once
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "game/chores/rooms/CleanSpotCounter.h"

/// The quilt's smoothing tool "橡皮擦": every wrinkle spot tagged "DirtyCollider" it passes over counts
/// once with the sound "扫把"; after the last one `sr` fades in and the quilt is done ("FINISH_LEVEL"
/// without an entity, so the scene's first sparkle plays).
class CleanObj : public CleanSpotCounter {
    ENG_COMPONENT(CleanObj)
    static constexpr const char* kSpotTag = "DirtyCollider";

    /// Kept for the scene's data; nothing reads it.
    eng::Ref<eng::ParticleSystem> _particle;

    CleanObj() : CleanSpotCounter(kSpotTag, "抚平被子音效", "扫把") {}
    static void Reflect(eng::TypeBuilder<CleanObj>& b);

protected:
    void OnAllSpotsPassed() override;
};
