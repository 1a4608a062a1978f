/*
 * Runs the announcer of the tips panel. ShowTips moves the announcer in, and on arrival starts the
 * talk, opens the bubble and fills in the goal. Listeners added in Start do the rest: the end of
 * the talk leads to idling, and the start button hides the panel and sends kCountdown with true.
 * Awake has to come first, since it finds the armature and the button that the other methods use.
 */
#include "game/games/basketball/UITipsCtrl.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER(UITipsCtrl);

void UITipsCtrl::Reflect(eng::TypeBuilder<UITipsCtrl>& b) {
    b.Field("_goTips", &UITipsCtrl::_goTips)
        .Field("_txtCurGoal", &UITipsCtrl::_txtCurGoal)
        .Field("_btnStart", &UITipsCtrl::_btnStart)
        .Field("_bone", &UITipsCtrl::_bone);
}

void UITipsCtrl::Awake() {
    _bone = GetObject().GetComponentInChildren<eng::Armature>(true);
    _btnStart = GetObject().GetComponentInChildren<eng::Button>(true);
}

void UITipsCtrl::Start() {
    if (_bone) {
        eng::Ref<eng::Armature> bone = _bone;
        _bone->AddEventListener(eng::Armature::kComplete, [bone](const eng::ArmatureEvent& e) {
            // Only the end of "Talk" starts the idle loop; completions of "Idle" itself are
            // ignored, so the loop is not restarted on each round.
            if (e.animation == "Talk" && bone) bone->Play("Idle", 0);
        });
    }
    if (_btnStart) {
        _btnStart->onClick.AddListener(*this, [this] {
            GetObject().SetActive(false);
            // True starts the clock; UIBasketBallMgr sends the same message with false when the
            // level is won.
            MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, true));
        });
    }
}

void UITipsCtrl::ShowTips(int curGoal) {
    if (!_bone) return;
    // The announcer is the armature's own object or the RectTransform that carries it.
    eng::Transform& walker = _bone->GetObject().Parent() ? _bone->GetObject().Parent()->GetTransform() : _bone->GetTransform();
    eng::Ref<UITipsCtrl> self(this);
    // Nothing is said until the walk is over. Each part is tested separately, so a missing bubble
    // does not keep the goal text from being set.
    auto arrive = [self, curGoal] {
        UITipsCtrl* tips = self.Get();
        if (!tips) return;
        if (tips->_bone) tips->_bone->Play("Talk", 1);
        if (tips->_goTips) eng::Tweens::DOScale(tips->_goTips->GetTransform(), 1.0f, 0.5f).SetEase(eng::Ease::OutBack);
        if (tips->_txtCurGoal) tips->_txtCurGoal->SetText(std::to_string(curGoal));
    };
    // A RectTransform is moved by its anchored x, a plain transform by its local x; both take one
    // second and end in the same callback.
    if (auto* rect = walker.GetObject().GetComponent<eng::RectTransform>()) {
        eng::UiTweens::DOAnchorPosX(*rect, kAnnouncerX, 1.0f).OnComplete(arrive);
    } else {
        eng::Tweens::DOLocalMoveX(walker, kAnnouncerX, 1.0f).OnComplete(arrive);
    }
}
