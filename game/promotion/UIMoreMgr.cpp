/*
 * Folds and unfolds a group of items with short tweens. Start records the mini-game entry's
 * resting x and shrinks the items; after that a click and the display message both end in Toggle,
 * which flips _isShow and starts the tweens for the new state.
 */
#include "game/promotion/UIMoreMgr.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(UIMoreMgr);

void UIMoreMgr::Reflect(eng::TypeBuilder<UIMoreMgr>& b) {
    b.Field("_trans", &UIMoreMgr::_trans)
        .Field("_Items", &UIMoreMgr::_Items)
        .Field("_goMiniGame", &UIMoreMgr::_goMiniGame)
        .Field("_isShow", &UIMoreMgr::_isShow)
        .Field("_miniGamePosX", &UIMoreMgr::_miniGamePosX)
        .Op("Toggle", &UIMoreMgr::Toggle);
}

void UIMoreMgr::Awake() { m_onDisplay = MessageCenter::AddMsgListener(Msg::kUIMoreMgrDisplay, {this, &UIMoreMgr::OnDisplay}); }

void UIMoreMgr::Start() {
    // Read before any slide has moved the entry, because folding returns it to this x.
    if (_goMiniGame) _miniGamePosX = _goMiniGame->anchoredPosition.x;
    _btn = eng::Ref<eng::Button>(GetObject().GetComponent<eng::Button>());
    for (const auto& item : _Items)
        if (item) item->GetTransform().SetLocalScale({0, 0, 0});
    if (_btn) _btn->onClick.AddListener(*this, [this] { Toggle(); });
}

void UIMoreMgr::Toggle() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    // The items are steered by the state before the flip, the mini-game entry below by the state
    // after it.
    const bool wasShown = _isShow;
    _isShow = !_isShow;
    for (size_t i = 0; i < _Items.size(); ++i) {
        eng::Object* item = _Items[i].Get();
        if (!item) continue;
        eng::Transform& t = item->GetTransform();
        if (wasShown) {
            eng::Tweens::DOLocalMove(t, {0, 0, 0}, 0.2f);
            eng::Tweens::DOScale(t, 0.0f, 0.3f);
        } else {
            // An item without a matching place still grows to full size, but where it is.
            const eng::Object* place = i < _trans.size() ? _trans[i].Get() : nullptr;
            if (place) eng::Tweens::DOLocalMove(t, place->GetTransform().LocalPosition(), 0.2f);
            eng::Tweens::DOScale(t, 1.0f, 0.5f);
        }
    }
    if (_goMiniGame) eng::UiTweens::DOAnchorPosX(*_goMiniGame, _isShow ? kMiniGameAsideX : _miniGamePosX, 0.2f);
}

void UIMoreMgr::OnDisplay(const MessageEntity*) {
    eng::Log::Info("UIMoreMgr_Display推荐小游戏功能");
    Toggle();
}
