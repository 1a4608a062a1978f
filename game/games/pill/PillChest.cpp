/*
 * Runs the chest panel from its entrance to the reload of the game. Start brings the chest button
 * in and wires the two taps. OnChest swaps that button for the open chest and brings up the claim
 * button, and OnClaim writes the result to the key-value store and loads the scene. m_opened and
 * m_claimed let each of these two steps run once per panel.
 */
#include "game/games/pill/PillChest.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(PillChest);

namespace {
constexpr float kSwingDegrees = 10;
constexpr float kSwingSeconds = 0.05f;

void Effect(const char* name) {
    if (auto* a = AudioManager::Instance()) a->PlayEffect(name, false);
}
} // namespace

void PillChest::Reflect(eng::TypeBuilder<PillChest>& b) {
    b.Field("_chestBtn", &PillChest::_chestBtn)
        .Field("_chest", &PillChest::_chest)
        .Field("_light", &PillChest::_light)
        .Field("_plyaer2", &PillChest::_plyaer2)
        .Field("_player3", &PillChest::_player3)
        .Field("_mask", &PillChest::_mask);
}

void PillChest::Start() {
    if (_chestBtn) {
        auto& t = _chestBtn->GetTransform();
        if (auto* rect = _chestBtn->GetObject().GetComponent<eng::RectTransform>())
            eng::UiTweens::DOAnchorPos(*rect, {0, 0}, 0.5f);
        else eng::Tweens::DOLocalMove(t, {0, 0, 0}, 0.5f);
        eng::Tweens::DOScale(t, 1.5f, 0.5f);
        _chestBtn->onClick.AddListener(*this, [this] { OnChest(); });
    }
    if (_mask) _mask->SetActive(true);
    if (_plyaer2) {
        // PillSuck counts the balls claimed so far. At 0 the button keeps the picture set in the
        // scene, as it does when no path is given.
        if (eng::KeyValueStore::Main().GetInt("PillSuck", 0) > 0 && !_player3.empty())
            if (auto* img = _plyaer2->GetObject().GetComponent<eng::Image>()) img->SetSprite(_player3);
        _plyaer2->onClick.AddListener(*this, [this] { OnClaim(); });
    }
}

void PillChest::OnChest() {
    if (m_opened) return;
    m_opened = true;
    Effect("触发");
    if (_chestBtn) _chestBtn->GetObject().SetActive(false);
    if (_chest) _chest->SetActive(true);
    if (_light) StartSequence(LightSwing());
    if (_plyaer2) {
        eng::Object& claim = _plyaer2->GetObject();
        claim.SetActive(true);
        if (auto* rect = claim.GetComponent<eng::RectTransform>()) {
            eng::Ref<eng::RectTransform> r(rect);
            // The button rises to 100 in 0.3 s and drops to 0 in 0.7 s, so it lands just as the 1
            // s scaling ends. The callback holds a Ref because the button may be gone by then.
            eng::UiTweens::DOAnchorPosY(*rect, 100, 0.3f).OnComplete([r] {
                if (auto* rt = r.Get()) eng::UiTweens::DOAnchorPosY(*rt, 0, 0.7f);
            });
        }
        eng::Tweens::DOScale(claim.GetTransform(), 1, 1);
    }
}

eng::Sequence PillChest::LightSwing() {
    // Swings for as long as the panel lives (the sequence ends with its object).
    for (;;) {
        // Checked again after each wait, since the light can disappear in between. One full swing,
        // +10 then -10 degrees, takes 0.1 s.
        if (!_light) co_return;
        eng::Tweens::DOLocalRotate(_light->GetTransform(), kSwingDegrees, kSwingSeconds);
        co_await eng::Wait{kSwingSeconds};
        if (!_light) co_return;
        eng::Tweens::DOLocalRotate(_light->GetTransform(), -kSwingDegrees, kSwingSeconds);
        co_await eng::Wait{kSwingSeconds};
    }
}

void PillChest::OnClaim() {
    // A second tap before the scene has changed would count another ball.
    if (m_claimed) return;
    m_claimed = true;
    Effect("点击音效3");
    auto& store = eng::KeyValueStore::Main();
    const int suck = store.GetInt("PillSuck", 0);
    eng::Log::Info(std::to_string(suck));
    // Stored before the scene loads, because PillPlayer::Start picks the ball's sprite from this
    // count.
    store.SetInt("PillSuck", suck + 1);
    store.SetInt("PillTotalDis", 0);
    GetWorld().LoadScene(kScene);
}
