/*
 * Builds the panel's entries from the app list and turns a tap on one into a request to open that
 * app. Start copies the list, fills the group from the template and wires the back button. An
 * entry carries its app's name as its object name, and OnBtnClick finds the app again through that
 * name.
 */
#include "game/promotion/UIMoreGamePanelMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventTriggerListener.h"
#include "game/core/MessageCenter.h"
#include "game/localization/LanguageLocalization.h"
#include "game/promotion/UIMoreGameConfig.h"

ENG_REGISTER(UIMoreGamePanelMgr);

void UIMoreGamePanelMgr::Reflect(eng::TypeBuilder<UIMoreGamePanelMgr>& b) {
    b.Field("_container", &UIMoreGamePanelMgr::_container)
        .Field("_groupContainer", &UIMoreGamePanelMgr::_groupContainer)
        .Field("_preItem", &UIMoreGamePanelMgr::_preItem)
        .Field("_uiMore", &UIMoreGamePanelMgr::_uiMore)
        .Field("_btnBack", &UIMoreGamePanelMgr::_btnBack);
}

void UIMoreGamePanelMgr::Start() {
    SpreadUIList = UIMoreGameConfig::Instance()->SpreadUIList();
    eng::Object* group = _groupContainer.Get();
    // Entries are built only into an empty group, so existing children are left as they are.
    if (group && group->Children().empty() && _preItem) {
        for (size_t a = 0; a < SpreadUIList.size(); ++a) {
            const SpreadUINode& app = SpreadUIList[a];
            eng::Object* entry = GetWorld().Instantiate(*_preItem, group);
            if (!entry) continue;
            if (eng::Object* icon = entry->Child("Icon"))
                if (auto* image = icon->GetComponent<eng::Image>()) image->SetSprite("Sprite/" + app.Sprite);
            if (eng::Object* name = entry->Child("Name"))
                if (auto* text = name->GetComponent<eng::Text>())
                    text->SetText(LanguageLocalization::IsChinese ? app.Name : app.GlobalName);
            entry->GetTransform().SetLocalScale({1, 1, 1});
            // The object name is the key OnBtnClick compares, so it stays app.Name even when the
            // label shows GlobalName.
            entry->SetName(app.Name);
            // Entries stand side by side from the content's left edge.
            if (auto* rect = entry->GetComponent<eng::RectTransform>()) {
                rect->anchorMin = rect->anchorMax = {0, 0.5f};
                // The x offsets run 225, 675, 1125 for a = 0, 1, 2; the template's y is kept.
                rect->anchoredPosition = {kEntryWidth * (static_cast<float>(a) + 0.5f), rect->anchoredPosition.y};
            }
            entry->SetActive(true);
            EventTriggerListener::Get(entry)->onClick = [this](eng::Object* go) { OnBtnClick(go); };
            // The first two entries add no width; a list of five widens the content by 3 * 450 =
            // 1350.
            if (a >= 2 && _container) _container->sizeDelta.x += kEntryWidth;
        }
    }
    if (_btnBack) {
        _btnBack->onClick.AddListener(*this, [this] {
            AudioManager::Instance()->PlayEffect("按钮", false);
            GetObject().SetActive(false);
        });
    }
}

void UIMoreGamePanelMgr::OnBtnClick(eng::Object* go) {
    if (!go) return;
    for (const SpreadUINode& app : SpreadUIList) {
        // The search goes on after a match, so apps sharing a name each get their own message.
        if (app.Name != go->Name()) continue;
        eng::Log::Info("name=====" + app.Name);
        eng::Log::Info("packageName=====" + app.Packname);
        MessageCenter::DispatchMessage(Msg::kMoreOfUsCanvasOpenApp, MessageEntity(std::nullopt, app.Packname));
    }
}
