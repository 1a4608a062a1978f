#pragma once
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/chores/framework/Item.h"
#include "game/core/MessageCenter.h"

/// The drawer's progress: counts the things put away ("FINISH_ONE_ITEM"), brings out the next batch of
/// things on the desk after 3, 6, 10 and 12 of them, names each kind the first time one is put away (a
/// caption that fades in and out) with the kind's sound, and finishes the drawer at the fourteenth.
class SetItemState : public eng::Component {
    ENG_COMPONENT(SetItemState)
    /// Things in the drawer when it is done.
    static constexpr int kItemsInAll = 14;
    /// Where the first hint finger slides to: the first free place in the drawer.
    static constexpr eng::Vec2 kHintEnd{-7.22f, -2.7f};
    static constexpr float kHintSeconds = 2.0f;
    static constexpr float kCaptionIn = 1.0f;
    static constexpr float kCaptionOut = 0.5f;

    /// The batches of things, shown one after the other.
    std::vector<eng::Ref<eng::Object>> Items;
    /// The caption plate; its text label is found before the first frame.
    eng::Ref<eng::Image> _img;
    eng::Ref<eng::Text> _txtName;
    /// After how many things put away each batch shows (the last entry is never reached).
    std::vector<int> _countArr;
    /// The next batch.
    int _index = 0;
    int _count = 0;
    int _score = 0;
    /// The kinds already named.
    std::vector<ItemType> _itemTypeList;

    static void Reflect(eng::TypeBuilder<SetItemState>& b);
    void Awake() override;
    void Start() override;

    void OnFinishOneItem(const MessageEntity* msg);

private:
    void ShowCaption(ItemType kind);
    static void PlaySound(ItemType kind);

    bool m_finished = false;
    /// Counts captions, so that the fade-out of an earlier one leaves a newer one alone.
    int m_caption = 0;
    eng::Tween m_fadeImg, m_fadeTxt;
    MessageCenter::Subscription m_onItem;
};
