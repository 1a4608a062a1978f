#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"

/// A pool of arrow markers that can stand over several things at once. An active arrow is in use, an
/// inactive one free: every Show takes the first free arrow of the list, or makes a new one from
/// prefArrow when none is free.
class TipsManager : public Singleton<TipsManager> {
    ENG_COMPONENT(TipsManager)
    /// The arrow template: an object of the scene (usually kept inactive) that is copied.
    eng::Ref<eng::Object> prefArrow;

    static void Reflect(eng::TypeBuilder<TipsManager>& b);

    /// An arrow at a world position.
    eng::Object* Show(eng::Vec2 pos);
    /// An arrow over a transform: a new one stands height units above the parent's origin in its
    /// space and moves with it; a reused one goes to the parent's position and keeps its own parent.
    eng::Object* Show(eng::Transform& parent, float height);
    /// An arrow under a transform at a local offset and angle (degrees); a reused one goes to the
    /// parent's position and keeps its own parent.
    eng::Object* Show(eng::Transform& parent, eng::Vec3 pos, float dir);
    /// Hides one arrow.
    void Close(eng::Object* obj);
    /// Hides every arrow.
    void Close();
    /// Hides every arrow and forgets them all: the next Show makes new ones.
    void Clear();

    /// The arrows made so far (destroyed ones read as absent).
    const std::vector<eng::Ref<eng::Object>>& Arrows() const { return listTipArrows; }

private:
    eng::Object* FreeArrow();
    eng::Object* NewArrow();

    std::vector<eng::Ref<eng::Object>> listTipArrows;
};
