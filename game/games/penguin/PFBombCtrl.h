#pragma once
#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

/// A bomb of the penguin levels: the first shape that strikes it sets it off; after its "Bomb"
/// animation it pushes every body within _radius away, harder the nearer it is.
class PFBombCtrl : public eng::Component {
    ENG_COMPONENT(PFBombCtrl)
    /// Blast radius, world units; default 5.
    float _radius = 5;
    /// Blast force at one unit or nearer, newtons; default 2000.
    int _force = 2000;
    bool _isBomb = false;
    eng::Ref<eng::Armature> _bombDB;
    eng::Ref<eng::ParticleSystem> _teXiao;

    static void Reflect(eng::TypeBuilder<PFBombCtrl>& b);
    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void Bomb();
    /// The push given to a body whose centre lies d from the bomb: along d, _force / max(|d|, 1).
    static eng::Vec2 BlastForce(eng::Vec2 d, float force);

private:
    eng::Sequence Explode();
    /// Pushes every body within _radius (the blast itself, after the animation).
    void Blast();
};
