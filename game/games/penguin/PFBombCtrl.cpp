/*
 * Sets off a bomb once and pushes the bodies around it. A collision with a "PFShape" object calls
 * Bomb, which starts the Explode sequence; that waits for the animation and then calls Blast.
 * Blast plays the effect and sound, applies a force to each body in range and schedules the
 * removal of the bomb. _isBomb is not cleared here, so a bomb cannot go off twice.
 */
#include "game/games/penguin/PFBombCtrl.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(PFBombCtrl);

namespace {
constexpr float kRemoveDelay = 1;
} // namespace

void PFBombCtrl::Reflect(eng::TypeBuilder<PFBombCtrl>& b) {
    b.Field("_radius", &PFBombCtrl::_radius)
        .Field("_force", &PFBombCtrl::_force)
        .Field("_isBomb", &PFBombCtrl::_isBomb)
        .Field("_bombDB", &PFBombCtrl::_bombDB)
        .Field("_teXiao", &PFBombCtrl::_teXiao);
}

void PFBombCtrl::Start() {
    _bombDB = eng::Ref<eng::Armature>(GetObject().GetComponentInChildren<eng::Armature>(true));
    _teXiao = eng::Ref<eng::ParticleSystem>(GetObject().GetComponentInChildren<eng::ParticleSystem>(true));
}

void PFBombCtrl::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (collision.Tag() == "PFShape") Bomb();
}

eng::Vec2 PFBombCtrl::BlastForce(eng::Vec2 d, float force) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A body exactly at the centre has no direction to be pushed in; returning here also avoids
    // dividing by zero.
    if (length <= 0) return {0, 0};
    const float distance = std::max(length, 1.0f);
    // For d = (3, 4) and force 2000 the length is 5, the direction (0.6, 0.8) and the strength
    // 400, which gives (240, 320). At a length of 0.5 the distance counts as 1, so the strength
    // stays at 2000.
    return d / length * (force / distance);
}

void PFBombCtrl::Bomb() {
    if (_isBomb) return;
    // Set before the sequence starts, so further hits during the animation are ignored.
    _isBomb = true;
    StartSequence(Explode());
}

eng::Sequence PFBombCtrl::Explode() {
    // Stays 0 when the armature, its data or the "Bomb" animation is missing; the blast then
    // follows without the animation's delay.
    float seconds = 0;
    if (_bombDB) {
        _bombDB->Play("Bomb", 1);
        if (const auto* data = _bombDB->Data())
            if (const auto* anim = data->FindAnimation("Bomb")) seconds = anim->duration;
    }
    co_await eng::Wait{seconds};
    Blast();
}

void PFBombCtrl::Blast() {
    if (_teXiao) {
        _teXiao->GetObject().SetActive(true);
        _teXiao->Play();
    }
    AudioManager::Instance()->PlayEffect("炸弹", false);
    eng::Log::Info("爆炸");
    const eng::Vec3 c = GetTransform().Position();
    std::set<eng::Rigidbody2D*> pushed;
    for (eng::Collider2D* col : eng::Physics2D::OverlapCircleAll({c.x, c.y}, _radius)) {
        eng::Rigidbody2D* body = col->AttachedRigidbody();
        // The query returns colliders, not bodies. The set lets a body with several colliders be
        // pushed once only, and the bomb's own body is left out.
        if (!body || &body->GetObject() == &GetObject() || !pushed.insert(body).second) continue;
        const eng::Vec3 p = body->GetTransform().Position();
        body->AddForce(BlastForce({p.x - c.x, p.y - c.y}, static_cast<float>(_force)));
        eng::Log::Info(body->GetObject().Name());
    }
    // The delay leaves the particle effect time to show, since it sits on this object or a child
    // and goes with it.
    GetWorld().Destroy(GetObject(), kRemoveDelay);
}
