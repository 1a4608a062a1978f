#pragma once
#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The penguin: it plays what the level asks ("Scared" when the sun comes, "Happy" on victory) and
/// fails when sunlight touches it or it falls out of the world (below y -20).
class PFPenguinCtrl : public eng::Component {
    ENG_COMPONENT(PFPenguinCtrl)
    static constexpr float kFallY = -20;
    static constexpr const char* kParticleName = "阳光粒子(Clone)";

    /// The hit effect placed where a particle touched.
    eng::Ref<eng::Object> _teXiao;
    bool _isFail = false;
    eng::Ref<eng::Armature> _penguinDB;

    static void Reflect(eng::TypeBuilder<PFPenguinCtrl>& b);
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnPlayPenguinDb(const MessageEntity* msgEntity);
    /// isDie: the penguin fell (the scene darkens as well).
    void Fail(bool isDie = false);

private:
    eng::Sequence Dying();
    MessageCenter::Subscription m_onPlay;
};
