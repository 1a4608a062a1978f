/*
 * Moves the sun across the sky, drops sunlight on the way and reports the victory. The first rain
 * message starts Rise, which waits, places the sun at the left edge, schedules the spawns and sets
 * _isMove. From then on Update moves the sun each frame until it passes kEndX, then stops the
 * sound, effect and spawning and calls PFMgr. _isCreateAcidRain blocks a second start, while
 * _isMove marks the crossing itself.
 */
#include "game/games/penguin/PFDarkCloudsCtrl.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/core/Messages.h"
#include "game/games/penguin/PFMgr.h"

ENG_REGISTER(PFDarkCloudsCtrl);

void PFDarkCloudsCtrl::Reflect(eng::TypeBuilder<PFDarkCloudsCtrl>& b) {
    b.Field("_acidRain", &PFDarkCloudsCtrl::_acidRain)
        .Field("_isMove", &PFDarkCloudsCtrl::_isMove)
        .Field("pos", &PFDarkCloudsCtrl::pos)
        .Field("_teXiao", &PFDarkCloudsCtrl::_teXiao)
        .Field("_isCreateAcidRain", &PFDarkCloudsCtrl::_isCreateAcidRain)
        .Op("CreateAcidRain", &PFDarkCloudsCtrl::CreateAcidRain);
}

void PFDarkCloudsCtrl::Start() {
    m_onRain = MessageCenter::AddMsgListener(Msg::kOnCreateAcidRain, {this, &PFDarkCloudsCtrl::OnCreateAcidRain});
    if (!_teXiao) _teXiao = eng::Ref<eng::ParticleSystem>(GetObject().GetComponentInChildren<eng::ParticleSystem>(true));
}

void PFDarkCloudsCtrl::OnCreateAcidRain(const MessageEntity*) {
    if (_isCreateAcidRain) return;
    _isCreateAcidRain = true;
    // Sent before the wait in Rise, so the penguin is told to look scared three seconds before the
    // sun sets off.
    MessageCenter::DispatchMessage(Msg::kPFOnPlayPenguinDb, MessageEntity(std::nullopt, "Scared"));
    StartSequence(Rise());
}

eng::Sequence PFDarkCloudsCtrl::Rise() {
    co_await eng::Wait{kStartDelay};
    AudioManager::Instance()->PlayEffect("太阳", true);
    GetTransform().SetPosition({kStartX, kHeight, 0});
    // The first drop falls after 1 s, when the sun has moved from x -15 to about -12; later ones
    // are 0.2 s, or 0.6 units, apart. CancelInvoke must use the same name.
    InvokeRepeating("CreateAcidRain", kFirstRain, kRainEvery);
    _isMove = true;
    if (_teXiao) {
        _teXiao->GetObject().SetActive(true);
        _teXiao->Play();
    }
}

void PFDarkCloudsCtrl::CreateAcidRain() {
    if (!_acidRain) return;
    const eng::Vec3 at = GetTransform().Position();
    // With the sun at (-15, 5) the default offsets place drops at (-16, 4.6), (-15, 5) and (-14,
    // 5.4).
    for (const eng::Vec3& offset : pos) {
        eng::Object* drop = GetWorld().Instantiate(*_acidRain);
        drop->GetTransform().SetPosition(at + offset);
        drop->SetActive(true);
        GetWorld().Destroy(*drop, kParticleLife);
    }
}

void PFDarkCloudsCtrl::Update() {
    if (!_isMove) return;
    eng::Vec3 p = GetTransform().Position();
    p.x += kSpeed * GetWorld().DeltaTime();
    GetTransform().SetPosition(p);
    // The crossing covers 30 units at 3 a second, so it takes about 10 seconds.
    if (p.x <= kEndX) return;
    AudioManager::Instance()->StopEffect("太阳");
    // Ends the movement, so the next Update returns early and Victory is called once.
    _isMove = false;
    if (_teXiao) _teXiao->Stop();
    CancelInvoke("CreateAcidRain");
    if (PFMgr::Instance) PFMgr::Instance->Victory();
}
