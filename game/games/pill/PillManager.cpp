/*
 * Links the runner with the corridor and the display: PillPlayer reports metres, stars and crashes
 * here, and they are passed on to PillBG and PillUI. _length starts as the stored record, rises
 * with the distance run and is written back at a crash. SetAgainUI decides how a crash goes on,
 * and when the video exits OnVideoExit sends the run through it again to reach the end panel.
 */
#include "game/games/pill/PillManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/render/ParticleSystem.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/core/Messages.h"
#include "game/games/pill/PillBG.h"
#include "game/games/pill/PillPlayer.h"
#include "game/games/pill/PillUI.h"

ENG_REGISTER(PillManager);

namespace {
constexpr float kFireworkAhead = 30;
} // namespace

void PillManager::Reflect(eng::TypeBuilder<PillManager>& b) {
    b.Field("_bg", &PillManager::_bg)
        .Field("_player", &PillManager::_player)
        .Field("_ui", &PillManager::_ui)
        .Field("_isFail", &PillManager::_isFail)
        .Field("_watchVideoContinue", &PillManager::_watchVideoContinue)
        .Field("_watchvideocontinue", &PillManager::_watchvideocontinue)
        .Field("_texiao", &PillManager::_texiao)
        .Field("_isteixo", &PillManager::_isteixo)
        .Field("_length", &PillManager::_length);
    // ajc is a plain pointer to the platform bridge, so it gets a hand-made entry: reading leaves
    // it alone, writing gives only "activity" or null, and there are no objects to collect.
    eng::FieldEntry ajc;
    ajc.name = "ajc";
    ajc.read = [](void*, const nlohmann::json&, eng::SerialContext&) {};
    ajc.write = [](const void* owner, eng::SerialContext&) {
        // The owner arrives as an untyped pointer to the Component base, so the cast has to go
        // through eng::Component first.
        const auto* self = static_cast<const PillManager*>(static_cast<const eng::Component*>(owner));
        return self->ajc ? nlohmann::json("activity") : nlohmann::json();
    };
    ajc.collect = [](const void*, std::vector<eng::Object*>&) {};
    b.Entries().push_back(std::move(ajc));
}

void PillManager::Awake() {
    _instance = this;
    eng::World& w = GetWorld();
    if (eng::Object* o = w.Find("BG")) _bg = o->GetComponent<PillBG>();
    if (eng::Object* o = w.Find("Canvas")) _ui = o->GetComponent<PillUI>();
    if (eng::Object* o = w.Find("Player")) _player = o->GetComponent<PillPlayer>();
    m_onExit = MessageCenter::AddMsgListener(Msg::kPillWatchVideoExit, {this, &PillManager::OnVideoExit});
    m_onClose = MessageCenter::AddMsgListener(Msg::kCloseWatchVideo, {this, &PillManager::OnCloseWatchVideo});
}

void PillManager::Start() {
    const int record = eng::KeyValueStore::Main().GetInt(kRecordKey, 0);
    if (record == 0) _isteixo = false;
    // Distances are compared with the old record from the start, so nothing counts as new until
    // the run passes it.
    _length = record;
    // The record sound's trigger stands where the stored record ends; without a record there is none.
    if (eng::Object* trigger = GetWorld().FindIncludingInactive(PillPlayer::kRecordTrigger)) {
        trigger->SetActive(record > 0);
        const eng::Vec3 p = trigger->GetTransform().Position();
        // One metre is 10 units, as in PillPlayer::Metres: a record of 120 puts the trigger at x =
        // 1200.
        trigger->GetTransform().SetPosition({static_cast<float>(record) * 10, p.y, p.z});
    }
}

void PillManager::OnDestroy() {
    eng::Log::Info("删除单利");
    m_onExit.Disconnect();
    m_onClose.Disconnect();
}

void PillManager::AddStar() {
    auto& store = eng::KeyValueStore::Main();
    store.SetInt(kStarKey, store.GetInt(kStarKey, 0) + 1);
    if (_ui) _ui->SetStar();
}

void PillManager::SetLengthTextUI(float l) {
    // Rounded up, so 12.1 metres count as 13.
    const int a = static_cast<int>(std::ceil(l));
    if (_ui) _ui->SetLengthTextUI(a);
    // Only a greater distance is a new record. With 120 stored, 120.0 changes nothing, while 120.1
    // becomes 121 and sets off the firework.
    if (a <= _length) return;
    if (_isteixo) {
        eng::Log::Info("突破历史最高");
        _isteixo = false;
        if (_texiao) {
            if (eng::Object* fw = GetWorld().Instantiate(*_texiao)) {
                fw->SetActive(true);
                eng::Vec3 at = _player ? _player->GetTransform().Position() : eng::Vec3{};
                fw->GetTransform().SetPosition(at + eng::Vec3{kFireworkAhead, 0, 0});
                if (auto* ps = fw->GetComponent<eng::ParticleSystem>()) ps->Play();
                GetWorld().Destroy(*fw, kFireworkSeconds);
            }
        }
    }
    _length = a;
}

void PillManager::SetAgainUI() {
    eng::KeyValueStore::Main().SetInt(kRecordKey, _length);
    // The offer needs a sum of exactly 1. With videos allowed the first crash gives 1 and the next
    // one at least 2; with videos off the first crash already gives 2, so the offer is passed
    // over.
    _watchvideocontinue += _watchVideoContinue ? 1 : 2;
    if (_watchvideocontinue == 1 && WatchVideoContinue::IsLoadSuccess) {
        if (auto* panel = WatchVideoContinue::Instance()) {
            panel->SetContinueUI(0, true);
            ajc = &eng::ActivityBridge::Current();
            ajc->Call("BeforeReward");
            // Returns with _isFail still true, so the end panel can still open later in the run.
            return;
        }
        // A scene without the panel cannot offer it: the run ends as if videos were off.
        eng::Log::Info("PillManager: 没有看视频面板");
    }
    // Lets the end panel open once, however many calls follow.
    if (_isFail) {
        _isFail = false;
        if (_ui) _ui->SetAgainUI();
    }
}

void PillManager::OnVideoExit(const MessageEntity*) {
    // Disconnected first, so one exit is handled per scene. The offer left the sum at 1, and the
    // call below raises it to 2 or 3, which leads to the end panel instead of another offer.
    m_onExit.Disconnect();
    if (eng::Object* o = GetWorld().Find("Canvas")) _ui = o->GetComponent<PillUI>();
    SetAgainUI();
}

void PillManager::OnCloseWatchVideo(const MessageEntity*) { _watchVideoContinue = false; }

PillPlayer* PillManager::GetPillPlayer() const { return _player.Get(); }

void PillManager::CreateBG(float mapLength) {
    if (_bg) _bg->CreateMap(mapLength);
}
