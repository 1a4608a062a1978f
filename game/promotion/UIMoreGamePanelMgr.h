#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/promotion/SpreadUINode.h"
#include "game/promotion/UI_More.h"

/// The scrolling more-games panel: one entry per app of the list, built the first time the panel shows,
/// labelled in the language of that moment. A tap on an entry asks MoreOfUsCanvas to open the app.
class UIMoreGamePanelMgr : public eng::Component {
    ENG_COMPONENT(UIMoreGamePanelMgr)
    /// The app list, taken before the first frame.
    std::vector<SpreadUINode> SpreadUIList;
    /// The scrolling content; widened by kEntryWidth for every entry from the third on.
    eng::Ref<eng::RectTransform> _container;
    /// Receives the entries as children.
    eng::Ref<eng::Object> _groupContainer;
    /// The entry template (hidden): children "Name" (a text) and "Icon" (an image).
    eng::Ref<eng::Object> _preItem;
    /// Not used by the panel itself.
    eng::Ref<UI_More> _uiMore;
    /// Hides the panel.
    eng::Ref<eng::Button> _btnBack;

    /// Width of one entry in the content (pixels); two entries fill the view.
    static constexpr float kEntryWidth = 450;

    static void Reflect(eng::TypeBuilder<UIMoreGamePanelMgr>& b);
    void Start() override;
    /// Asks to open every app named like the clicked entry ("MoreOfUsCanvas_OpenApp").
    void OnBtnClick(eng::Object* go);
};
