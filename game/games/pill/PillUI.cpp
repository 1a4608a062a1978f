/*
 * Turns button taps into power-ups, shows the counts and closes a run. A power-up tap passes the
 * cool-down check, spends one stored item through UseProp, acts on the player and starts the
 * shared cool-down, which Update counts down and ends. SetAgainUI opens the end panel, sends the
 * old total to the progress map and then saves the new one from _length, so the last
 * SetLengthTextUI call must come before it. SetChest does nothing until SetAgainUI has run.
 */
#include "game/games/pill/PillUI.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/core/SceneMgr.h"
#include "game/games/pill/JumpingNumberTextComponent.h"
#include "game/games/pill/PillManager.h"
#include "game/games/pill/PillPause.h"
#include "game/games/pill/PillPlayer.h"

ENG_REGISTER(PillUI);

namespace {
constexpr float kBarDownY = -380;
constexpr const char* kScene = "药丸小游戏";

void Effect(const char* name) {
    if (auto* a = AudioManager::Instance()) a->PlayEffect(name, false);
}
void ShowCount(const eng::Ref<eng::Button>& button, const char* key) {
    if (!button) return;
    if (eng::Object* n = button->GetObject().Child("数量"))
        if (auto* t = n->GetComponent<eng::Text>()) t->SetText(std::to_string(eng::KeyValueStore::Main().GetInt(key, 0)));
}
} // namespace

void PillUI::Reflect(eng::TypeBuilder<PillUI>& b) {
    b.Field("_invincibleBtn", &PillUI::_invincibleBtn)
        .Field("_protectionBtn", &PillUI::_protectionBtn)
        .Field("_decelerateBtn", &PillUI::_decelerateBtn)
        .Field("_player", &PillUI::_player)
        .Field("_isCD", &PillUI::_isCD)
        .Field("_time", &PillUI::_time)
        .Field("_totalTime", &PillUI::_totalTime)
        .Field("_sText", &PillUI::_sText)
        .Field("_btnFill", &PillUI::_btnFill)
        .Field("_againBtn", &PillUI::_againBtn)
        .Field("_exitBtn", &PillUI::_exitBtn)
        .Field("_mallBtn", &PillUI::_mallBtn)
        .Field("_mall", &PillUI::_mall)
        .Field("_length", &PillUI::_length)
        .Field("_star", &PillUI::_star)
        .Field("_lengthUI", &PillUI::_lengthUI)
        .Field("_maxLength", &PillUI::_maxLength)
        .Field("_mapPoint", &PillUI::_mapPoint)
        .Field("_chest", &PillUI::_chest)
        .Op("SetAgainUI", &PillUI::SetAgainUI)
        .Op("SetChest", &PillUI::SetChest);
}

void PillUI::Start() {
    _sText.clear();
    _btnFill.clear();
    // A missing button, cover or label still adds an empty entry, so both lists keep three slots
    // in this order. The cover has to be child 0 and the label child 1.
    for (const auto& btn : {_invincibleBtn, _decelerateBtn, _protectionBtn}) {
        eng::Object* o = btn ? &btn->GetObject() : nullptr;
        eng::Object* cover = o ? o->Child(0) : nullptr;
        eng::Object* label = o ? o->Child(1) : nullptr;
        _btnFill.emplace_back(cover ? cover->GetComponent<eng::Image>() : nullptr);
        _sText.emplace_back(label ? label->GetComponent<eng::Text>() : nullptr);
    }
    if (_invincibleBtn) _invincibleBtn->onClick.AddListener(*this, [this] { OnInvincible(); });
    if (_decelerateBtn) _decelerateBtn->onClick.AddListener(*this, [this] { OnDecelerate(); });
    if (_protectionBtn) _protectionBtn->onClick.AddListener(*this, [this] { OnProtection(); });
    if (_mallBtn) _mallBtn->onClick.AddListener(*this, [this] { OnMall(); });
    if (_exitBtn) _exitBtn->onClick.AddListener(*this, [this] { OnExit(); });
    if (_againBtn) _againBtn->onClick.AddListener(*this, [this] { OnAgain(); });
    SetStar();
    SetPropUICount();
    if (auto* mgr = PillManager::Instance()) _player = mgr->GetPillPlayer();
}

void PillUI::SetStar() {
    if (_star) _star->SetText(std::to_string(eng::KeyValueStore::Main().GetInt("PillStar", 0)));
}

void PillUI::SetPropUICount() {
    ShowCount(_decelerateBtn, "PillDec");
    ShowCount(_protectionBtn, "PillPro");
    ShowCount(_invincibleBtn, "PillInv");
}

void PillUI::SetLengthTextUI(int l) {
    _length = l;
    if (_lengthUI) _lengthUI->SetText(std::to_string(l));
}

// The count is checked before the voice plays, so an empty stock gives no sound and changes
// nothing; a missing key counts as 0. The caller has to refresh the shown counts, which
// StartCoolDown does.
bool PillUI::UseProp(const char* key, const char* voice) {
    auto& store = eng::KeyValueStore::Main();
    const int count = store.GetInt(key, 0);
    if (count <= 0) return false;
    if (auto* v = VoiceManager::Instance()) v->PlayVoices(std::string(voice));
    store.SetInt(key, count - 1);
    return true;
}

void PillUI::OnInvincible() {
    // The order of the test matters: during a cool-down the || stops before UseProp, so no item is
    // spent.
    if (_isCD || !UseProp("PillInv", "无敌道具")) return;
    if (_player) _player->Invincible();
    StartCoolDown();
}

void PillUI::OnDecelerate() {
    if (_isCD || !UseProp("PillDec", "减速道具")) return;
    if (_player) _player->Decelerate();
    StartCoolDown();
}

void PillUI::OnProtection() {
    if (_isCD || !UseProp("PillPro", "保护罩")) return;
    if (_player) _player->Protection();
    StartCoolDown();
}

// _time is not set here: Update puts it back to _totalTime when a cool-down ends, so it is full
// before the next one starts.
void PillUI::StartCoolDown() {
    SetPropUICount();
    for (const auto& btn : {_invincibleBtn, _decelerateBtn, _protectionBtn})
        if (btn) btn->SetInteractable(false);
    for (const auto& t : _sText)
        if (t) t->GetObject().SetActive(true);
    for (const auto& f : _btnFill)
        if (f) f->SetFillAmount(1);
    _isCD = true;
}

void PillUI::Update() {
    if (!_isCD) return;
    char label[32];
    // The label is written before the time is reduced, so with the default 4.5 the first frame
    // shows 4.50s and the negative rest of the last step is not printed.
    std::snprintf(label, sizeof label, "%.2fs", static_cast<double>(_time));
    for (const auto& t : _sText)
        if (t) t->SetText(label);
    _time -= GetWorld().DeltaTime();
    // The cover shrinks with the time left: 2.25 of 4.5 seconds gives a fill of 0.5.
    for (const auto& f : _btnFill)
        if (f) f->SetFillAmount(_time / _totalTime);
    // The last step can go below zero, so the covers are set to exactly 0 before the buttons open
    // again.
    if (_time >= 0.01f) return;
    for (const auto& f : _btnFill)
        if (f) f->SetFillAmount(0);
    for (const auto& btn : {_invincibleBtn, _decelerateBtn, _protectionBtn})
        if (btn) btn->SetInteractable(true);
    for (const auto& t : _sText)
        if (t) t->GetObject().SetActive(false);
    _isCD = false;
    _time = _totalTime;
}

void PillUI::OnMall() {
    Effect("到达");
    if (_mapPoint) _mapPoint->SetActive(false);
    if (_mall) _mall->SetActive(true);
}

void PillUI::OnExit() {
    Effect("到达");
    SceneMgr::Instance().LoadNextScene("游戏入口");
}

void PillUI::OnAgain() {
    Effect("到达");
    GetWorld().LoadScene(kScene);
}

// The panel is the grandparent of the again button; the result is null when the button or either
// level is absent.
eng::Object* PillUI::Panel() const {
    eng::Object* bar = _againBtn ? _againBtn->GetObject().Parent() : nullptr;
    return bar ? bar->Parent() : nullptr;
}

void PillUI::SetAgainUI() {
    auto& store = eng::KeyValueStore::Main();
    if (store.GetInt("PillTips3", 0) <= 0) {
        store.SetInt("PillTips3", 1);
        if (auto* v = VoiceManager::Instance()) v->PlayVoices(std::string("累计路程解锁新的皮球"));
    }
    if (eng::Object* pause = GetObject().Child("暂停"))
        if (auto* p = pause->GetComponent<PillPause>()) p->SetTimeScaleBool(false);
    if (eng::Object* bar = _againBtn ? _againBtn->GetObject().Parent() : nullptr)
        if (auto* r = bar->GetComponent<eng::RectTransform>()) eng::UiTweens::DOAnchorPosY(*r, kBarDownY, 0.5f);
    if (eng::Object* panel = Panel()) panel->SetActive(true);
    if (_mapPoint) _mapPoint->SetActive(true);
    // SetChest tests this flag, so it is set before the message below goes out to listeners.
    m_runOver = true;

    // The old total is capped before this run is added, so the marker starts at the chest mark at
    // most: a stored 620 becomes 500, and a run of 40 then saves 540.
    if (store.GetInt(kTotalKey, 0) > kChestMetres) store.SetInt(kTotalKey, kChestMetres);
    const int before = store.GetInt(kTotalKey, 0);
    eng::Log::Info("跑完前的长度：" + std::to_string(before));
    // The message carries the total before the run, while the store gets the new one, which the
    // marker's Update reads as its goal. With 120 metres before and a run of 80 it starts at
    // sample 324 and heads for 540.
    MessageCenter::DispatchMessage(Msg::kPillTrajectory, MessageEntity(std::nullopt, static_cast<float>(before)));
    store.SetInt(kTotalKey, before + _length);
    eng::Log::Info("跑完后的长度：" + std::to_string(store.GetInt(kTotalKey, 0)));
    if (_maxLength) _maxLength->SetText(std::to_string(store.GetInt(PillManager::kRecordKey, 0)));
    if (auto* number = JumpingNumberTextComponent::Instance()) number->Change(0, _length);
}

void PillUI::SetChest() {
    // The bar on the pause panel's map fills too: the chest opens only on the end-of-run screen, not
    // over a paused run.
    if (!m_runOver) return;
    // Exactly 500 does not open the chest; the total has to pass it, as 480 + 30 does.
    if (eng::KeyValueStore::Main().GetInt(kTotalKey, 0) <= kChestMetres) return;
    if (_mapPoint) _mapPoint->SetActive(false);
    if (_chest) _chest->SetActive(true);
}
