/*
 * Runs one penguin level from opening to win or loss. Start reads the saved level index, activates
 * that level's root and subscribes to the clock and hand-hint messages; CreateShape then passes
 * the level's shape list to the drop button and the tip bar. The placing clock counts between the
 * start and stop messages, and its reading decides the stars. Victory and Fail shut each other out
 * through m_won and isFail, so whichever comes first settles the level.
 */
#include "game/games/penguin/PFMgr.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ads/UI_ShowAd.h"
#include "game/audio/AudioManager.h"
#include "game/core/Messages.h"
#include "game/core/WaitToDoSomething.h"
#include "game/games/penguin/PFJsonConfig.h"
#include "game/games/penguin/PFLevelCtrl.h"
#include "game/games/penguin/PFOnClickCtrl.h"
#include "game/games/penguin/PFUI.h"

ENG_REGISTER(PFMgr);

void PFMgr::Reflect(eng::TypeBuilder<PFMgr>& b) {
    b.Field("_onClickScr", &PFMgr::_onClickScr)
        .Field("_levels", &PFMgr::_levels)
        .Field("_index", &PFMgr::_index)
        .Field("_ui", &PFMgr::_ui)
        .Field("_nextUI", &PFMgr::_nextUI)
        .Field("_againUI", &PFMgr::_againUI)
        .Field("_handTips", &PFMgr::_handTips)
        .Field("_isTime", &PFMgr::_isTime)
        .Field("_time", &PFMgr::_time)
        .Field("_star", &PFMgr::_star)
        .Field("_isEndTime", &PFMgr::_isEndTime)
        .Field("isFail", &PFMgr::isFail);
}

void PFMgr::Awake() { Instance = eng::Ref<PFMgr>(this); }

void PFMgr::Start() {
    // The flag is static, so it outlives this object and a reopened scene does not start the music
    // again.
    if (!IsPlayBGM) {
        IsPlayBGM = true;
        AudioManager::Instance()->PlayBGM("PFBGN1");
    }
    auto& store = eng::KeyValueStore::Main();
    int index = store.GetInt(kLevelKey, 0);
    // A saved index outside 0 to 14 is pulled to the nearer end and written back, so 20 becomes 14
    // and -3 becomes 0.
    if (index < 0) store.SetInt(kLevelKey, index = 0);
    if (index > kLastLevel) store.SetInt(kLevelKey, index = kLastLevel);
    _index = index;
    if (static_cast<size_t>(_index) < _levels.size() && _levels[static_cast<size_t>(_index)])
        _levels[static_cast<size_t>(_index)]->SetActive(true);
    else eng::Log::Info("找不到关卡 " + std::to_string(_index));
    m_onStart = MessageCenter::AddMsgListener(Msg::kPFOnStartTime, {this, &PFMgr::OnStartTime});
    m_onStop = MessageCenter::AddMsgListener(Msg::kPFOnStopTime, {this, &PFMgr::OnStopTime});
    m_onTips = MessageCenter::AddMsgListener(Msg::kPFOnTipsHand, {this, &PFMgr::PFOnTipsHand});
}

void PFMgr::Update() {
    // The start message comes with each shape that arrives, but _isTime is never cleared, so the
    // repeats change nothing and the clock also runs between shapes. Once _isEndTime is set, a
    // later start cannot resume it.
    if (_isTime && !_isEndTime) _time += GetWorld().DeltaTime();
}

void PFMgr::CreateShape() {
    if (static_cast<size_t>(_index) >= _levels.size() || !_levels[static_cast<size_t>(_index)]) return;
    auto* level = _levels[static_cast<size_t>(_index)]->GetComponent<PFLevelCtrl>();
    if (!level || !_onClickScr) {
        eng::Log::Info("关卡没有 PFLevelCtrl");
        return;
    }
    // The delay and the list must be in place before the button's CreateShape runs, because it
    // reads the list at once and, if the list is empty, schedules the sun with this delay.
    _onClickScr->_acidRainTime = level->GetAcidRainTime();
    _onClickScr->_types = level->GetTpyes();
    _onClickScr->CreateShape();
    if (_ui) _ui->SetTipsType(level->GetTpyes());
}

void PFMgr::OnStartTime(const MessageEntity*) { _isTime = true; }
void PFMgr::OnStopTime(const MessageEntity*) { _isEndTime = true; }

void PFMgr::PFOnTipsHand(const MessageEntity* msgEntity) {
    // After a failure the hand stays as it is. A null message counts as false and hides it.
    if (isFail || !_handTips) return;
    _handTips->SetActive(msgEntity && msgEntity->Get<bool>(0, false));
}

int PFMgr::StarsFor(float seconds) {
    // The limits are exclusive: 19.9 s gives 3 stars, 20 s gives 2 and 50 s gives 1.
    if (seconds < 20) return 3;
    if (seconds < 50) return 2;
    return 1;
}

void PFMgr::JudgeStar() {
    _star = StarsFor(_time);
    PFJsonConfig::Instance()->SetJson(_index, _star);
}

void PFMgr::PlayChildEffect(bool play) {
    if (auto* fx = GetObject().GetComponentInChildren<eng::ParticleSystem>(true)) {
        if (play) {
            // The effect's object is activated before it plays; stopping leaves the object active.
            fx->GetObject().SetActive(true);
            fx->Play();
        } else {
            fx->Stop();
        }
    }
}

void PFMgr::Victory() {
    if (isFail || m_won) return;
    m_won = true;
    if (_nextUI) _nextUI->SetActive(true);
    eng::Log::Info("胜利");
    UI_ShowAd::Instance()->LoadNShow(false);
    AudioManager::Instance()->PlayEffect("胜利", false);
    MessageCenter::DispatchMessage(Msg::kPFOnPlayPenguinDb, MessageEntity(std::nullopt, "Happy"));
    PlayChildEffect(true);
    // Stars are filed under _index, so this must run before the index moves on, or they would go
    // to the next level.
    JudgeStar();
    // Winning level 12 stores 13; winning level 14, the last, wraps round to 0.
    _index = _index + 1 > kLastLevel ? 0 : _index + 1;
    eng::KeyValueStore::Main().SetInt(kLevelKey, _index);
    FailCount = 0;
    PFUI::IsHelp = false;
}

void PFMgr::Fail() {
    // Sunlight still falling after the sun has gone must not turn a won level into a lost one.
    if (isFail || m_won) return;
    isFail = true;
    UI_ShowAd::Instance()->LoadNShow(false);
    AudioManager::Instance()->PlayEffect("游戏结束", false);
    if (_againUI) _againUI->SetActive(true);
    eng::Log::Info("失败");
    PlayChildEffect(false);
    // The callback captures nothing and touches only static members, so it does not depend on this
    // object still existing when it runs.
    WaitToDoSomething::Instance()->WaitForTimeToDo(0, [] {
        ++FailCount;
        PFUI::IsHelp = false;
    });
}

void PFMgr::SetMask() {
    eng::Object* mask = GetWorld().Find("遮罩");
    if (!mask) {
        eng::Log::Info("找不到遮罩");
        return;
    }
    // Fades the mask to 0.75 alpha over one second; a mask without a sprite is left alone.
    if (auto* sprite = mask->GetComponent<eng::SpriteRenderer>()) eng::Tweens::DOFade(*sprite, 0.75f, 1);
}

void PFMgr::CreateNextShapeUI(const std::string& ShpaeName) {
    if (_ui) _ui->NextShapeUI(ShpaeName);
}
void PFMgr::NextType() {
    if (_ui) _ui->NextTips();
}
void PFMgr::SetIsShape(bool isShape) {
    // Going through the setter matters for true, which also slides the button away.
    if (_onClickScr) _onClickScr->SetIsShape(isShape);
}
