/*
 * Fills slots with randomly chosen promoted apps, raises them into view on a message and passes a
 * clicked app's package name to _uiMore. Awake takes the channel's list and subscribes, Start sets
 * icons, names and click handlers, and the message starts Rise. The slot object's name links the
 * two ends: Start sets it to the app's Name, and OnBtnClick finds the app by it.
 */
#include "game/promotion/UIMoreGameItemMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventTriggerListener.h"
#include "game/promotion/UIMoreGameConfig.h"

ENG_REGISTER(UIMoreGameItemMgr);

void UIMoreGameItemMgr::Reflect(eng::TypeBuilder<UIMoreGameItemMgr>& b) {
    b.Field("_items", &UIMoreGameItemMgr::_items)
        .Field("_uiMore", &UIMoreGameItemMgr::_uiMore)
        .Field("_btnMorePanel", &UIMoreGameItemMgr::_btnMorePanel)
        .Field("_moreGamePanel", &UIMoreGameItemMgr::_moreGamePanel);
}

void UIMoreGameItemMgr::Awake() {
    _spreadUIList = UIMoreGameConfig::Instance()->SpreadUIList();
    m_onShow = MessageCenter::AddMsgListener(Msg::kShowMoreGameItem, {this, &UIMoreGameItemMgr::OnShowMoreGameItem});
}

void UIMoreGameItemMgr::Start() {
    if (CanFill()) {
        // Each app index occurs once in the order, so no list entry fills two slots. With five
        // apps, three slots and the order {3, 0, 4, 1, 2}, the slots show apps 3, 0 and 4. There
        // must be at least as many apps as slots, or order[i] below would run past the end.
        const std::vector<int> order = RandomPermutation(GetWorld().Rng(), static_cast<int>(_spreadUIList.size()));
        for (size_t i = 0; i < _items.size(); ++i) {
            eng::Object* slot = _items[i].Get();
            if (!slot) continue;
            const SpreadUINode& app = _spreadUIList[static_cast<size_t>(order[i])];
            if (eng::Object* icon = slot->Child(0))
                if (auto* image = icon->GetComponent<eng::Image>()) image->SetSprite("Sprite/" + app.Sprite);
            // OnBtnClick matches on this name, so renaming the slot elsewhere would cut it off
            // from its app.
            slot->SetName(app.Name);
            EventTriggerListener::Get(slot)->onClick = [this](eng::Object* go) { OnBtnClick(go); };
        }
    }
    if (_btnMorePanel) {
        _btnMorePanel->onClick.AddListener(*this, [this] {
            AudioManager::Instance()->PlayEffect("按钮", false);
            if (_moreGamePanel) _moreGamePanel->SetActive(true);
        });
    }
}

std::vector<int> UIMoreGameItemMgr::RandomPermutation(eng::Random& rng, int n) {
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    // Swaps each entry, from the last down, with a random one at or before it. For n = 3 and draws
    // 0 and 1, {0, 1, 2} becomes {2, 1, 0} and then stays, as entry 1 swaps with itself. For n of
    // 0 or 1 the loop does not run.
    for (int i = n - 1; i >= 1; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(rng.IntInclusive(0, i))]);
    return order;
}

void UIMoreGameItemMgr::OnShowMoreGameItem(const MessageEntity*) {
    if (CanFill()) StartSequence(Rise());
}

eng::Sequence UIMoreGameItemMgr::Rise() {
    // The slots are looked up after this wait, so one that has gone in the meantime is skipped.
    co_await eng::Wait{kRiseDelay};
    for (size_t i = 0; i < _items.size(); ++i) {
        eng::Object* slot = _items[i].Get();
        if (!slot) continue;
        slot->SetActive(true);
        // The target height grows with the slot's index: slot 0 rises to one kRiseStep, slot 2 to
        // three. An empty slot leaves its height unused. There is no wait inside the loop, so the
        // slides start together.
        if (auto* rect = slot->GetComponent<eng::RectTransform>())
            eng::UiTweens::DOAnchorPosY(*rect, kRiseStep * static_cast<float>(i + 1), kRiseSeconds).SetEase(eng::Ease::OutBack);
    }
}

void UIMoreGameItemMgr::OnBtnClick(eng::Object* go) {
    if (!go) return;
    for (const SpreadUINode& app : _spreadUIList) {
        // The loop does not stop at a match, so names in the list have to be unique for a click to
        // open one app.
        if (app.Name != go->Name()) continue;
        eng::Log::Info("name=====" + app.Name);
        eng::Log::Info("packageName=====" + app.Packname);
        if (_uiMore) _uiMore->GoToApp(app.Packname);
        // The sparkle plays whether or not _uiMore is set, and a slot without a particle system
        // simply goes without.
        if (auto* sparkle = go->GetComponentInChildren<eng::ParticleSystem>(true)) sparkle->Play();
    }
}
