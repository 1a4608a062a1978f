/*
 * Plays the animations that messages name and turns a fall or a sunlight hit into defeat. Both
 * causes lead to Fail, which sets _isFail once and starts Dying; that sequence plays "Halo", waits
 * for its length, plays "Die" and then reports to PFMgr. Once _isFail is set, animation messages
 * are ignored so they cannot interrupt the dying.
 */
#include "game/games/penguin/PFPenguinCtrl.h"

#include "engine/anim/ArmatureData.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "game/audio/AudioManager.h"
#include "game/core/Messages.h"
#include "game/games/penguin/PFMgr.h"

ENG_REGISTER(PFPenguinCtrl);

namespace {
constexpr float kHitEffectLife = 2;
} // namespace

void PFPenguinCtrl::Reflect(eng::TypeBuilder<PFPenguinCtrl>& b) {
    b.Field("_teXiao", &PFPenguinCtrl::_teXiao)
        .Field("_isFail", &PFPenguinCtrl::_isFail)
        .Field("_penguinDB", &PFPenguinCtrl::_penguinDB);
}

void PFPenguinCtrl::Start() {
    _penguinDB = eng::Ref<eng::Armature>(GetObject().GetComponentInChildren<eng::Armature>(true));
    m_onPlay = MessageCenter::AddMsgListener(Msg::kPFOnPlayPenguinDb, {this, &PFPenguinCtrl::OnPlayPenguinDb});
}

void PFPenguinCtrl::OnPlayPenguinDb(const MessageEntity* msgEntity) {
    if (_isFail || !msgEntity) return;
    // Removes any tilt picked up from collisions, so the animation plays upright.
    GetTransform().SetEuler({0, 0, 0});
    if (_penguinDB) _penguinDB->Play(msgEntity->Get<std::string>(0), -1);
}

void PFPenguinCtrl::Update() {
    // This holds on every frame below the limit; the _isFail check in Fail keeps the sequence from
    // starting again.
    if (GetTransform().Position().y < kFallY) Fail(true);
}

void PFPenguinCtrl::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (collision.Name() != kParticleName || (PFMgr::Instance && PFMgr::Instance->IsWon())) return;
    // For a penguin already failing this call does nothing, but the sound, the hit effect and the
    // particle's removal below still follow for each further drop.
    Fail(false);
    AudioManager::Instance()->PlayEffect("企鹅死", false);
    eng::Object& particle = collision.GetObject();
    if (_teXiao) {
        eng::Object* hit = GetWorld().Instantiate(*_teXiao);
        const eng::Vec3 at = particle.GetTransform().Position();
        hit->GetTransform().SetPosition({at.x, at.y, -1});
        hit->SetActive(true);
        GetWorld().Destroy(*hit, kHitEffectLife);
    }
    GetWorld().Destroy(particle);
}

void PFPenguinCtrl::Fail(bool isDie) {
    // A won level is over: the last sunlight drops still falling do not hurt the happy penguin.
    if (_isFail || (PFMgr::Instance && PFMgr::Instance->IsWon())) return;
    _isFail = true;
    if (isDie) {
        // The collision path plays this sound itself, so here it belongs to the fall alone.
        AudioManager::Instance()->PlayEffect("企鹅死", false);
        if (PFMgr::Instance) PFMgr::Instance->SetMask();
    }
    StartSequence(Dying());
}

eng::Sequence PFPenguinCtrl::Dying() {
    // Stays 0 when there is no armature or no "Halo" animation, so the failure is still reported,
    // without the pause.
    float seconds = 0;
    if (_penguinDB) {
        _penguinDB->Play("Halo", -1);
        if (const auto* data = _penguinDB->Data())
            if (const auto* anim = data->FindAnimation("Halo")) seconds = anim->duration;
    }
    co_await eng::Wait{seconds};
    if (_penguinDB) _penguinDB->Play("Die", 1);
    if (PFMgr::Instance) PFMgr::Instance->Fail();
}
