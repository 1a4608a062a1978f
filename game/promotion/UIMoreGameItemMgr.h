#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/MessageCenter.h"
#include "game/promotion/SpreadUINode.h"
#include "game/promotion/UI_More.h"

/// The row of promoted app icons that rises when the entrance's cartoon is over. Each slot shows a
/// different app, drawn at random each time the screen opens; a list shorter than the row fills nothing
/// and the row stays down.
class UIMoreGameItemMgr : public eng::Component {
    ENG_COMPONENT(UIMoreGameItemMgr)
    /// The icon slots, hidden until the row rises; each has an image as its first child.
    std::vector<eng::Ref<eng::Object>> _items;
    /// Opens an app's store page.
    eng::Ref<UI_More> _uiMore;
    /// Opens the more-games panel.
    eng::Ref<eng::Button> _btnMorePanel;
    /// The more-games panel, hidden until opened.
    eng::Ref<eng::Object> _moreGamePanel;
    /// The app list, taken when created.
    std::vector<SpreadUINode> _spreadUIList;

    static constexpr float kRiseDelay = 0.5f, kRiseSeconds = 1.2f, kRiseStep = 140;

    static void Reflect(eng::TypeBuilder<UIMoreGameItemMgr>& b);
    void Awake() override;
    void Start() override;

    /// Opens the store page of every app named like the clicked slot.
    void OnBtnClick(eng::Object* go);
    /// Draws a random order of 0..n-1 (each order equally likely) with the run's random source.
    static std::vector<int> RandomPermutation(eng::Random& rng, int n);

private:
    void OnShowMoreGameItem(const MessageEntity* e);
    bool CanFill() const { return !_items.empty() && _spreadUIList.size() >= _items.size(); }
    eng::Sequence Rise();
    MessageCenter::Subscription m_onShow;
};
