#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MessageCenter.h"

/// A fold-out group of buttons: its button (or "UIMoreMgr_Display") unfolds the items to their places
/// and folds them back; the mini-game entry, when set, slides aside while the group is open.
class UIMoreMgr : public eng::Component {
    ENG_COMPONENT(UIMoreMgr)
    /// The unfolded places of the items (their local positions are used).
    std::vector<eng::Ref<eng::Object>> _trans;
    /// The fold-out items; folded they sit at the button's centre, scaled to 0.
    std::vector<eng::Ref<eng::Object>> _Items;
    /// Optional: the mini-game entry that slides to x = kMiniGameAsideX while unfolded.
    eng::Ref<eng::RectTransform> _goMiniGame;
    /// The button on this object (found before the first frame).
    eng::Ref<eng::Button> _btn;
    /// The group is unfolded.
    bool _isShow = false;
    /// The mini-game entry's anchored x when folded.
    float _miniGamePosX = 0;

    static constexpr float kMiniGameAsideX = -460;

    static void Reflect(eng::TypeBuilder<UIMoreMgr>& b);
    void Awake() override;
    void Start() override;
    /// Unfolds a folded group, folds an unfolded one.
    void Toggle();

private:
    void OnDisplay(const MessageEntity* e);
    MessageCenter::Subscription m_onDisplay;
};
