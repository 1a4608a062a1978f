/*
 * Keeps the score, level number and pop-ups of the basketball screen in step with four messages,
 * and ends the level. kSetUIData sets the target, and kScore and kCleanShot then add points
 * through AddPoint up to that target. OnScore tests for the win and passes it to LoadLevel, which
 * stores the next level, shows a panel and, after a delay, leads to FadeOutAndReload. m_ended is
 * set there and not cleared here, because the scene is loaded again afterwards.
 */
#include "game/games/basketball/UIBasketBallMgr.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"
#include "game/core/WaitToDoSomething.h"
#include "game/games/basketball/BasketBallMgr.h"
#include "game/games/basketball/BasketBall_CommonProgress.h"
#include "game/games/basketball/UITipsCtrl.h"

ENG_REGISTER(UIBasketBallMgr);

namespace {

/// The screen point (where a UI object under a root canvas stands) of a world point.
eng::Vec3 OnScreen(const eng::World& world, eng::Vec3 p) {
    const eng::Camera* camera = eng::Camera::MainOf(world);
    // Without a main camera the world point is returned unchanged, in world units.
    return camera ? eng::Vec3(camera->WorldToScreenPoint(p), 0) : p;
}

float PixelsPerUnit(const eng::World& world) {
    const eng::Camera* camera = eng::Camera::MainOf(world);
    return camera ? camera->PixelsPerUnit() : 100.0f;
}

} // namespace

void UIBasketBallMgr::Reflect(eng::TypeBuilder<UIBasketBallMgr>& b) {
    b.Field("_letters", &UIBasketBallMgr::_letters)
        .Field("_goCleanShot", &UIBasketBallMgr::_goCleanShot)
        .Field("_goAddTime", &UIBasketBallMgr::_goAddTime)
        .Field("_addTimeSprite", &UIBasketBallMgr::_addTimeSprite)
        .Field("_txtCurScore", &UIBasketBallMgr::_txtCurScore)
        .Field("_curScore", &UIBasketBallMgr::_curScore)
        .Field("_txtCurLevel", &UIBasketBallMgr::_txtCurLevel)
        .Field("_curLevel", &UIBasketBallMgr::_curLevel)
        .Field("_targetScore", &UIBasketBallMgr::_targetScore)
        .Field("_mask", &UIBasketBallMgr::_mask)
        .Field("_victoryUI", &UIBasketBallMgr::_victoryUI)
        .Field("_defeatUI", &UIBasketBallMgr::_defeatUI)
        .Field("_goTips", &UIBasketBallMgr::_goTips);
}

void UIBasketBallMgr::Awake() {
    m_onSetUIData = MessageCenter::AddMsgListener(Msg::kSetUIData, {this, &UIBasketBallMgr::OnSetUIData});
    m_onScore = MessageCenter::AddMsgListener(Msg::kScore, {this, &UIBasketBallMgr::OnScore});
    m_onCleanShot = MessageCenter::AddMsgListener(Msg::kCleanShot, {this, &UIBasketBallMgr::OnCleanShot});
    m_onGetLetter = MessageCenter::AddMsgListener(Msg::kGetLetter, {this, &UIBasketBallMgr::OnGetLetter});
}

void UIBasketBallMgr::Start() {
    if (_txtCurScore) _txtCurScore->SetText(std::to_string(_curScore));
}

void UIBasketBallMgr::OnSetUIData(const MessageEntity* e) {
    if (!e) return;
    _curLevel = e->Get<int>(0, 1);
    if (_txtCurLevel) _txtCurLevel->SetText(std::to_string(_curLevel));
    _targetScore = e->Get<int>(1, 0);
    // The bar's maximum is the target itself, so AddPoint can pass the raw score as progress.
    if (auto* bar = BasketBall_CommonProgress::Instance()) bar->MaxProgress = static_cast<float>(_targetScore);
    if (_goTips) {
        // The panel is switched on before the call because ShowTips does nothing without the
        // armature that UITipsCtrl::Awake looks up.
        _goTips->SetActive(true);
        if (auto* tips = _goTips->GetComponent<UITipsCtrl>()) tips->ShowTips(_targetScore);
    }
}

void UIBasketBallMgr::AddPoint() {
    // The score stops at the target. While the target is still 0, before kSetUIData has arrived,
    // no point counts.
    if (_curScore >= _targetScore) return;
    ++_curScore;
    if (_txtCurScore) _txtCurScore->SetText(std::to_string(_curScore));
    if (auto* bar = BasketBall_CommonProgress::Instance()) bar->SetProgress(static_cast<float>(_curScore));
}

void UIBasketBallMgr::OnScore(const MessageEntity*) {
    AddPoint();
    // With a target of 10, the point from 9 to 10 wins. If a clean shot has already brought the
    // score to 10, AddPoint adds nothing but this test still passes. m_ended keeps later baskets
    // from sending the finish messages again.
    if (_curScore < _targetScore || m_ended) return;
    MessageCenter::DispatchMessage(Msg::kFinishCurLevel, nullptr);
    MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, false));
    LoadLevel(true, 3, false);
}

void UIBasketBallMgr::OnCleanShot(const MessageEntity* e) {
    if (_goCleanShot) PopUp(*_goCleanShot, std::nullopt);
    // A missing message gives -1, which fails the range test below: no time pop-up appears, but
    // the clean shot still earns its point.
    const int i = e ? e->Get<int>(0, -1) : -1;
    if (_goAddTime && i >= 0 && static_cast<size_t>(i) < _addTimeSprite.size()) {
        if (auto* img = _goAddTime->GetComponent<eng::Image>()) img->SetSprite(_addTimeSprite[static_cast<size_t>(i)]);
        eng::Vec3 at{0, 0, 0};
        if (eng::Object* board = GetWorld().FindWithTag("Backboard")) at = board->GetTransform().Position();
        // The bonus appears two world units above the backboard, or above the world origin when no
        // object has that tag.
        PopUp(*_goAddTime, at + eng::Vec3{0, 2, 0});
    }
    AddPoint();
}

// Runs in two stages: the object grows to full scale in half a second, then rises and fades
// together for one second. The last callback returns it to scale 0 at the screen point of the
// world origin, ready for the next call.
void UIBasketBallMgr::PopUp(eng::Object& go, std::optional<eng::Vec3> worldAt) {
    // A run that is still going is cut short: the new one starts from wherever the old one was.
    eng::Tweens::KillAll(go);
    auto* img = go.GetComponent<eng::Image>();
    if (img) eng::Tweens::KillAll(img->GetObject());
    if (worldAt) go.GetTransform().SetPosition(OnScreen(GetWorld(), *worldAt));
    // The callbacks run up to a second and a half later, so they hold references and test them
    // again instead of keeping raw pointers.
    eng::Ref<eng::Object> target(&go);
    eng::Ref<eng::Image> image(img);
    eng::Ref<UIBasketBallMgr> self(this);
    eng::Tweens::DOScale(go.GetTransform(), 1.0f, 0.5f).SetEase(eng::Ease::OutBack).OnComplete([target, image, self] {
        eng::Object* g = target.Get();
        UIBasketBallMgr* ui = self.Get();
        if (!g || !ui) return;
        // Positions here are screen pixels, so the rise of 1.5 world units is converted: at 100
        // pixels per unit it is 150 pixels.
        const float rise = 1.5f * PixelsPerUnit(ui->GetWorld());
        eng::Tweens::DOMove(g->GetTransform(), g->GetTransform().Position() + eng::Vec3{0, rise, 0}, 1.0f);
        if (!image) return;
        eng::UiTweens::DOFade(*image, 0.0f, 1.0f).OnComplete([target, image, self] {
            eng::Object* g2 = target.Get();
            UIBasketBallMgr* ui2 = self.Get();
            if (!g2 || !ui2) return;
            g2->GetTransform().SetPosition(OnScreen(ui2->GetWorld(), {0, 0, 0}));
            g2->GetTransform().SetLocalScale({0, 0, 0});
            // The fade has taken the alpha to 0; without this reset the next pop-up would grow
            // unseen.
            if (image) image->color = eng::Color::White();
        });
    });
}

// Lights at most one slot per message: the first inactive one whose name occurs within the key. A
// key "A(Clone)" therefore lights a slot named "A". Slots already lit are passed over, so a
// repeated letter changes nothing unless another inactive slot matches it.
void UIBasketBallMgr::OnGetLetter(const MessageEntity* e) {
    if (!e || !e->Key) return;
    for (const auto& slotRef : _letters) {
        eng::Object* slot = slotRef.Get();
        if (!slot || slot->ActiveSelf()) continue;
        if (e->Key->find(slot->Name()) == std::string::npos) continue;
        slot->SetActive(true);
        eng::Tweens::DOPunchScale(slot->GetTransform(), {0.2f, 0.2f, 0}, 0.3f, 10, 1);
        return;
    }
}

void UIBasketBallMgr::LoadLevel(bool isNextLevel, float delay, bool isGetFourLetters) {
    // A level ends once. Without this a win, the A key and a time-out in the same few seconds would
    // each move the stored level on or show a second panel.
    if (m_ended) {
        eng::Log::Info("关卡已结束");
        return;
    }
    m_ended = true;
    if (isNextLevel) {
        // The new number is stored at once, not after the delay: winning level 3 writes 4 here. A
        // defeat leaves the stored level alone, so the same one is played again.
        ++_curLevel;
        eng::KeyValueStore::Main().SetInt(BasketBallMgr::kLevelKey, _curLevel);
        if (!isGetFourLetters && _victoryUI) _victoryUI->SetActive(true);
    } else if (_defeatUI) {
        _defeatUI->SetActive(true);
    }
    // The wait belongs to WaitToDoSomething, not to this component, so the callback checks that
    // the screen still exists.
    eng::Ref<UIBasketBallMgr> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(delay, [self] {
        if (UIBasketBallMgr* ui = self.Get()) ui->FadeOutAndReload();
    });
}

void UIBasketBallMgr::FadeOutAndReload() {
    eng::Ref<UIBasketBallMgr> self(this);
    // Shared by both paths below: run at once when there is no mask, otherwise when the fade
    // completes.
    auto reload = [self] {
        UIBasketBallMgr* ui = self.Get();
        if (!ui) return;
        if (auto* canvas = ui->GetObject().GetComponent<eng::Canvas>()) canvas->sortingOrder = 100;
        // Pending waits are dropped before the load, so that none of them fires into the reloaded
        // scene.
        WaitToDoSomething::Instance()->StopAllSequences();
        ui->GetWorld().LoadScene(ui->GetWorld().ActiveSceneName());
    };
    if (!_mask) {
        reload();
        return;
    }
    _mask->GetObject().SetActive(true);
    eng::UiTweens::DOFade(*_mask, 1.0f, 1.0f).OnComplete(reload);
}
