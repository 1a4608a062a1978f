/*
 * Opens and closes the pause panel in short timed steps. Each button handler changes the state at
 * once, stops whatever sequence is running and starts its own, so two never move the panel
 * together. PauseSequence lowers the panel, then brings in dimmer and body, then the map;
 * ContinueSequence and ReturnSequence take the body away first and end by reviving the runner or
 * leaving the scene.
 */
#include "game/games/pill/PillPause.h"

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/core/SceneMgr.h"

ENG_REGISTER(PillPause);

namespace {
// Length of one step, used both for the tweens and for the waits between them, so a step ends
// about when the next begins.
constexpr float kStep = 0.2f;
constexpr float kPanelDownY = 370;
// Off every screen shape: at -1500 a body 1200 wide still shows its edge on 16:9 and wider screens.
constexpr float kBodyAwayX = -3000;
constexpr float kDimmerAlpha = 0.7f;

void Effect(const char* name) {
    if (auto* a = AudioManager::Instance()) a->PlayEffect(name, false);
}
eng::RectTransform* RectOf(eng::Object& o) { return o.GetComponent<eng::RectTransform>(); }
} // namespace

void PillPause::Reflect(eng::TypeBuilder<PillPause>& b) {
    b.Field("_pausebtn", &PillPause::_pausebtn)
        .Field("_continuebtn", &PillPause::_continuebtn)
        .Field("_returnbtn", &PillPause::_returnbtn)
        .Field("_mallBtn", &PillPause::_mallBtn)
        .Field("_images", &PillPause::_images)
        .Field("_mall", &PillPause::_mall)
        .Field("_player", &PillPause::_player)
        .Field("_mapPoint", &PillPause::_mapPoint)
        .Field("_timescale", &PillPause::_timescale)
        .Op("SetTimeScaleBool", &PillPause::SetTimeScaleBool);
}

void PillPause::Start() {
    if (_pausebtn) _pausebtn->onClick.AddListener(*this, [this] { OnPause(); });
    if (_continuebtn) _continuebtn->onClick.AddListener(*this, [this] { OnContinue(); });
    if (_returnbtn) _returnbtn->onClick.AddListener(*this, [this] { OnReturn(); });
    if (_mallBtn) _mallBtn->onClick.AddListener(*this, [this] { OnMall(); });
}

void PillPause::OnPause() {
    // A second call while paused would find the runner already off, remember it as inactive and
    // leave it down on continue.
    if (m_paused) return;
    m_paused = true;
    if (auto* a = AudioManager::Instance()) a->StopEffect("雷电1");
    Effect("error");
    // A runner that has already crashed stays down when the game continues.
    m_runnerWasActive = _player && _player->ActiveSelf();
    // Switching the object off stops its Update, and with it the run, while world time goes on for
    // the tweens and waits of the panel.
    if (_player) _player->SetActive(false);
    StopAllSequences();
    StartSequence(PauseSequence());
}

eng::Sequence PillPause::PauseSequence() {
    if (auto* r = RectOf(GetObject())) eng::UiTweens::DOAnchorPosY(*r, kPanelDownY, kStep);
    co_await eng::Wait{kStep};
    // The size and null checks let a scene leave out the dimmer or the body; the other steps still
    // run.
    if (_images.size() > 0 && _images[0]) {
        _images[0]->GetObject().SetActive(true);
        eng::UiTweens::DOFade(*_images[0], kDimmerAlpha, kStep);
    }
    if (_images.size() > 1 && _images[1])
        if (auto* r = RectOf(_images[1]->GetObject())) eng::UiTweens::DOAnchorPosX(*r, 0, kStep);
    co_await eng::Wait{kStep};
    if (_timescale && _mapPoint) {
        _mapPoint->SetActive(true);
        // The map gets the total distance through this message, as a float, and not by a direct
        // call. It goes out two steps, 0.4 s, after the pause.
        MessageCenter::DispatchMessage(
            Msg::kPillTrajectory,
            MessageEntity(std::nullopt, static_cast<float>(eng::KeyValueStore::Main().GetInt("PillTotalDis", 0))));
    }
}

void PillPause::OnContinue() {
    if (!m_paused) return;
    m_paused = false;
    Effect("error");
    GetWorld().SetTimeScale(1);
    if (_mapPoint) _mapPoint->SetActive(false);
    if (_images.size() > 0 && _images[0]) _images[0]->GetObject().SetActive(false);
    // A pause sequence still waiting would otherwise switch the dimmer and the map on again after
    // they were hidden above.
    StopAllSequences();
    StartSequence(ContinueSequence());
}

eng::Sequence PillPause::ContinueSequence() {
    if (_images.size() > 1 && _images[1])
        if (auto* r = RectOf(_images[1]->GetObject())) eng::UiTweens::DOAnchorPosX(*r, kBodyAwayX, kStep);
    co_await eng::Wait{kStep};
    if (auto* r = RectOf(GetObject())) eng::UiTweens::DOAnchorPosY(*r, 0, kStep);
    co_await eng::Wait{kStep};
    // OnContinue has already hidden the dimmer; this takes its alpha back to 0, from where the
    // next pause fades it up to 0.7.
    if (_images.size() > 0 && _images[0]) eng::UiTweens::DOFade(*_images[0], 0, kStep);
    // Comes last, 0.4 s after the tap, so the run goes on only when the body and the panel have
    // had their time to leave.
    if (_player && m_runnerWasActive) _player->SetActive(true);
}

// Leaves m_paused and the runner as they are, because the scene is about to change.
void PillPause::OnReturn() {
    Effect("error");
    GetWorld().SetTimeScale(1);
    StopAllSequences();
    StartSequence(ReturnSequence());
}

eng::Sequence PillPause::ReturnSequence() {
    if (_images.size() > 1 && _images[1])
        if (auto* r = RectOf(_images[1]->GetObject())) eng::UiTweens::DOAnchorPosX(*r, kBodyAwayX, kStep);
    co_await eng::Wait{kStep};
    if (_images.size() > 0 && _images[0]) eng::UiTweens::DOFade(*_images[0], 0, kStep);
    if (auto* r = RectOf(GetObject())) eng::UiTweens::DOAnchorPosY(*r, 0, kStep);
    co_await eng::Wait{kStep};
    // Unlike on continue, the dimmer stays on through its fade and is switched off only after the
    // 0.2 s have passed.
    if (_images.size() > 0 && _images[0]) _images[0]->GetObject().SetActive(false);
    SceneMgr::Instance().LoadNextScene("游戏入口");
}

void PillPause::OnMall() {
    Effect("到达");
    // The map gives way to the shop; PillMall::Close shows its own map reference again.
    if (_mapPoint) _mapPoint->SetActive(false);
    if (_mall) _mall->SetActive(true);
}
