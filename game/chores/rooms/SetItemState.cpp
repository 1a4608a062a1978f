/*
 * Reacts to each finished item in a fixed order: it counts the item, reveals the next object in
 * `Items` when a threshold is reached, reports the end of the level, then captions a kind met for
 * the first time and plays the sound of the kind. Counting comes before the item is looked up, so
 * a message without a usable `Item` still counts. `m_caption` numbers the captions, which lets a
 * delayed fade-out tell whether it is out of date.
 */
#include "game/chores/rooms/SetItemState.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/core/WaitToDoSomething.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(SetItemState);

void SetItemState::Reflect(eng::TypeBuilder<SetItemState>& b) {
    b.Field("Items", &SetItemState::Items)
        .Field("_img", &SetItemState::_img)
        .Field("_txtName", &SetItemState::_txtName)
        .Field("_countArr", &SetItemState::_countArr)
        .Field("_index", &SetItemState::_index)
        .Field("_count", &SetItemState::_count)
        .Field("_score", &SetItemState::_score)
        .Field("_itemTypeList", &SetItemState::_itemTypeList);
}

void SetItemState::Awake() {
    m_onItem = MessageCenter::AddMsgListener(Msg::kFinishOneItem, {this, &SetItemState::OnFinishOneItem});
}

void SetItemState::Start() {
    if (_img) _txtName = _img->GetObject().GetComponentInChildren<eng::Text>(true);
    // These are running totals, not group sizes, as `_count` is not reset: `Items[0]` appears with
    // the 3rd item, `Items[1]` with the 6th, then the 10th and the 12th. They replace whatever the
    // scene's data gave.
    _countArr = {3, 6, 10, 12, 100};
    Finger_Tips::Instance()->ShowFinger(kHintEnd, kHintSeconds, true);
}

void SetItemState::OnFinishOneItem(const MessageEntity* msg) {
    ++_count;
    ++_score;
    // One item passes one threshold at most, since the count grows by 1 and the totals rise.
    // `_index` moves on even when `Items` has nothing at that place.
    if (_index >= 0 && _index < static_cast<int>(_countArr.size()) && _count >= _countArr[static_cast<size_t>(_index)]) {
        if (_index < static_cast<int>(Items.size()) && Items[static_cast<size_t>(_index)])
            Items[static_cast<size_t>(_index)]->SetActive(true);
        ++_index;
    }
    // `RoomManager` leaves only 5 s after this message, so the last item can still get its caption
    // and sound below.
    if (_score >= kItemsInAll && !m_finished) {
        m_finished = true;
        MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
    }
    eng::Object* placed = msg ? msg->GetObject(0) : nullptr;
    const Item* item = placed ? placed->GetComponent<Item>() : nullptr;
    if (!item) {
        eng::Log::Info("找不到Item " + (placed ? placed->Name() : std::string("(无)")));
        return;
    }
    if (std::find(_itemTypeList.begin(), _itemTypeList.end(), item->ItemType) == _itemTypeList.end()) {
        ShowCaption(item->ItemType);
        _itemTypeList.push_back(item->ItemType);
    }
    PlaySound(item->ItemType);
}

void SetItemState::ShowCaption(ItemType kind) {
    const auto names = eng::EnumNames<ItemType>();
    const auto i = static_cast<size_t>(kind);
    const std::string key = i < names.size() ? std::string(names[i]) : std::string();
    // A kind without a translation shows its enum name.
    if (_txtName) _txtName->text = LanguageLocalization::GetLanguage(key).value_or(key);
    const int caption = ++m_caption;
    // An older fade-out still running would pull the alpha down while the new fade-in raises it.
    m_fadeImg.Kill();
    m_fadeTxt.Kill();
    if (_img) m_fadeImg = eng::UiTweens::DOFade(*_img, 1, kCaptionIn);
    if (_txtName) m_fadeTxt = eng::UiTweens::DOFade(*_txtName, 1, kCaptionIn);
    eng::Ref<SetItemState> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kCaptionIn, [self, caption] {
        // If caption 2 appears while caption 1 is waiting, the callback of 1 finds `m_caption` at
        // 2 and returns, so the newer text is not faded out early.
        if (!self || self->m_caption != caption) return;
        if (self->_img) self->m_fadeImg = eng::UiTweens::DOFade(*self->_img, 0, kCaptionOut);
        if (self->_txtName) self->m_fadeTxt = eng::UiTweens::DOFade(*self->_txtName, 0, kCaptionOut);
    });
}

void SetItemState::PlaySound(ItemType kind) {
    struct Sound {
        const char* log;
        const char* effect;
    };
    // Indexed by the value of `ItemType`, so the rows must keep the order of the enum. A value
    // beyond the table plays nothing, and a negative one turns into a huge `size_t` that the same
    // check stops.
    static constexpr Sound kSounds[] = {{"播放硬币音效", "金币2"},
                                        {"播放发夹音效", "其他物品1"},
                                        {"播放蜡笔音效", "其他物品2"},
                                        {"播放尺子音效", "其他物品3"},
                                        {"播放笔记本音效", "其他物品2"}};
    const auto i = static_cast<size_t>(kind);
    if (i >= std::size(kSounds)) return;
    eng::Log::Info(kSounds[i].log);
    AudioManager::Instance()->PlayEffect(kSounds[i].effect, false);
}
