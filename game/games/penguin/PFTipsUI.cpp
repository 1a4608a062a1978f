/*
 * Runs a tap-through tutorial on three chosen levels. Start reads the stored level index, picks a
 * range of child pages and a spoken line, and SetTipsUI opens the first page. Update then turns a
 * page on each tap until the range ends, and hides the whole object. _index and maxIndex carry the
 * range between these steps, so both must be set before SetTipsUI runs.
 */
#include "game/games/penguin/PFTipsUI.h"

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/VoiceManager.h"
#include "game/games/penguin/PFMgr.h"

ENG_REGISTER(PFTipsUI);

namespace {
constexpr float kPageOutX = -2000;
constexpr float kPageSeconds = 0.5f;

void PlayVoice(const char* name) {
    if (auto* voices = VoiceManager::Instance()) voices->PlayVoices(std::string(name));
}

void SlidePage(eng::Object& page, float x, bool hideAfter) {
    auto* rect = page.GetComponent<eng::RectTransform>();
    if (!rect) {
        if (hideAfter) page.SetActive(false);
        return;
    }
    // The slide can outlive the page, for instance across a scene load, so the callback holds a
    // Ref and checks it before hiding.
    eng::Ref<eng::Object> ref(&page);
    auto tween = eng::UiTweens::DOAnchorPosX(*rect, x, kPageSeconds);
    if (hideAfter)
        tween.OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
}
} // namespace

void PFTipsUI::Reflect(eng::TypeBuilder<PFTipsUI>& b) {
    b.Field("_isTipsUI", &PFTipsUI::_isTipsUI)
        .Field("_index", &PFTipsUI::_index)
        .Field("maxIndex", &PFTipsUI::maxIndex)
        .Field("_tips", &PFTipsUI::_tips)
        .Field("_playerTips", &PFTipsUI::_playerTips);
}

void PFTipsUI::Start() {
    const int level = eng::KeyValueStore::Main().GetInt(PFMgr::kLevelKey, 0);
    const char* voice = nullptr;
    if (level == 0 && !Tips1) {
        Tips1 = true;
        // maxIndex is exclusive: starting at 1 with a limit of 4 gives pages 1, 2 and 3, and the
        // third tap closes the tutorial.
        _index = 1;
        maxIndex = 4;
        voice = "拖动手指移动箱子";
        if (_tips) {
            eng::Transform& hand = _tips->GetTransform();
            if (auto* rect = _tips->GetComponent<eng::RectTransform>())
                eng::UiTweens::DOAnchorPosX(*rect, rect->anchoredPosition.x + 385, 1)
                    .SetEase(eng::Ease::Linear)
                    .SetLoops(-1, eng::LoopType::Yoyo);
            else
                eng::Tweens::DOLocalMoveX(hand, hand.Position().x + 5, 1)
                    .SetEase(eng::Ease::Linear)
                    .SetLoops(-1, eng::LoopType::Yoyo);
        }
    } else if (level == 5 && !Tips2) {
        Tips2 = true;
        _index = 4;
        maxIndex = 5;
        voice = "跷跷板，物品掉落在跷跷板上可以产生不同的效果哦";
    } else if (level == 9 && !Tips3) {
        Tips3 = true;
        _index = 5;
        // The last child stays out of the range: with 7 children maxIndex is 6, so page 5 is the
        // only one shown.
        maxIndex = static_cast<int>(GetObject().Children().size()) - 1;
        voice = "炸弹可以炸开旁边所有的物品";
    } else {
        // _isTipsUI is still false here, which keeps Update from reacting to taps.
        return;
    }
    SetTipsUI();
    PlayVoice(voice);
}

void PFTipsUI::SetTipsUI() {
    if (_playerTips) _playerTips->SetActive(true);
    if (eng::Object* backdrop = GetObject().Child(0)) backdrop->SetActive(true);
    _isTipsUI = true;
    if (eng::Object* page = GetObject().Child(_index)) page->SetActive(true);
}

void PFTipsUI::Update() {
    if (!_isTipsUI || !GetWorld().Sys<eng::InputSystem>().GetMouseButtonDown(0)) return;
    if (eng::Object* page = GetObject().Child(_index)) SlidePage(*page, kPageOutX, true);
    ++_index;
    if (_index >= maxIndex) {
        _isTipsUI = false;
        GetObject().SetActive(false);
        return;
    }
    // Only the first tutorial passes through 2 and 3; the other two start at 4 and 5 and get no
    // further line.
    if (_index == 2) PlayVoice("双击箱子放到合适的位置");
    if (_index == 3) PlayVoice("利用箱子和其他物体的掩护避开太阳伤害");
    if (eng::Object* page = GetObject().Child(_index)) {
        page->SetActive(true);
        SlidePage(*page, 0, false);
    }
}
