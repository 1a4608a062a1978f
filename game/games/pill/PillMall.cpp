/*
 * Sells power-ups for stars, with the key-value store as the only record of balance and counts. A
 * tap goes to Buy, which changes the store and then has RefreshStar and RefreshCounts read it back
 * into the texts. OnEnable does the same reading each time the shop opens, and Close passes the
 * news on to the PillUI of the parent object.
 */
#include "game/games/pill/PillMall.h"

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/games/pill/PillUI.h"

ENG_REGISTER(PillMall);

namespace {
// Writes the stored count into the button's child "数量". A button without that child or without a
// text on it is left as it is.
void ShowCount(const eng::Ref<eng::Button>& button, const char* key) {
    if (!button) return;
    if (eng::Object* n = button->GetObject().Child("数量"))
        if (auto* t = n->GetComponent<eng::Text>()) t->SetText(std::to_string(eng::KeyValueStore::Main().GetInt(key, 0)));
}
} // namespace

void PillMall::Reflect(eng::TypeBuilder<PillMall>& b) {
    b.Field("_invincibleBtn", &PillMall::_invincibleBtn)
        .Field("_protectionBtn", &PillMall::_protectionBtn)
        .Field("_decelerateBtn", &PillMall::_decelerateBtn)
        .Field("_invStar", &PillMall::_invStar)
        .Field("_proStar", &PillMall::_proStar)
        .Field("_decStar", &PillMall::_decStar)
        .Field("_star", &PillMall::_star)
        .Field("_exit", &PillMall::_exit)
        .Field("_mapPoint", &PillMall::_mapPoint)
        .Field("_teXiao", &PillMall::_teXiao);
}

void PillMall::Start() {
    // The listeners are added once; a second set would make one tap buy twice.
    if (m_wired) return;
    m_wired = true;
    if (_invincibleBtn) _invincibleBtn->onClick.AddListener(*this, [this] { Buy("PillInv", _invStar, _invincibleBtn.Get()); });
    if (_protectionBtn) _protectionBtn->onClick.AddListener(*this, [this] { Buy("PillPro", _proStar, _protectionBtn.Get()); });
    if (_decelerateBtn) _decelerateBtn->onClick.AddListener(*this, [this] { Buy("PillDec", _decStar, _decelerateBtn.Get()); });
    if (_exit) _exit->onClick.AddListener(*this, [this] { Close(); });
}

void PillMall::OnEnable() {
    // Stars may have been collected since the shop was last open, so the balance is read again,
    // without the floating price.
    RefreshStar(false, 0);
    RefreshCounts();
}

bool PillMall::Buy(const std::string& key, int price, eng::Button* button) {
    auto& store = eng::KeyValueStore::Main();
    const int stars = store.GetInt("PillStar", 0);
    // A negative price in the scene would pay stars out: it counts as free.
    if (price < 0) price = 0;
    // Tested before anything is written, so a refused purchase changes nothing. A balance equal to
    // the price is enough: 10 stars at price 10 leave 0 and add one power-up.
    if (stars < price) return false;
    if (auto* a = AudioManager::Instance()) a->PlayEffect("点击音效3", false);
    store.SetInt(key, store.GetInt(key, 0) + 1);
    store.SetInt("PillStar", stars - price);
    if (button) {
        const int c = GetWorld().Rng().IntInclusive(-30, 29);
        eng::Tweens::DOPunchPosition(button->GetTransform(), {0, static_cast<float>(c), 0}, 0.2f, 10, 1);
    }
    // Must follow both SetInt calls, because the texts are filled from the store and not from the
    // values computed here.
    RefreshStar(true, price);
    RefreshCounts();
    return true;
}

void PillMall::RefreshStar(bool effect, int price) {
    if (_star) _star->SetText(std::to_string(eng::KeyValueStore::Main().GetInt("PillStar", 0)));
    // Without the effect only the balance text changes, and price is not used.
    if (!effect || !_teXiao) return;
    eng::Object* fx = GetWorld().Instantiate(*_teXiao, &GetObject());
    if (!fx) return;
    fx->SetActive(true);
    if (auto* t = fx->GetComponent<eng::Text>()) t->SetText("-" + std::to_string(price));
    fx->GetTransform().SetLocalScale({1, 1, 1});
    if (auto* rect = fx->GetComponent<eng::RectTransform>()) {
        // The text starts at height 70 and climbs to 110 while it fades out. Both take 0.5 s, the
        // same delay after which the copy is destroyed.
        rect->anchoredPosition = {200, 70};
        eng::UiTweens::DOAnchorPosY(*rect, 110, 0.5f);
    }
    if (auto* g = fx->GetComponent<eng::Graphic>()) eng::UiTweens::DOFade(*g, 0, 0.5f);
    GetWorld().Destroy(*fx, 0.5f);
}

void PillMall::RefreshCounts() {
    ShowCount(_decelerateBtn, "PillDec");
    ShowCount(_protectionBtn, "PillPro");
    ShowCount(_invincibleBtn, "PillInv");
}

void PillMall::Close() {
    if (auto* a = AudioManager::Instance()) a->PlayEffect("到达", false);
    if (_mapPoint) _mapPoint->SetActive(true);
    if (eng::Object* parent = GetObject().Parent())
        if (auto* ui = parent->GetComponent<PillUI>()) {
            // Purchases changed the star balance and the power-up counts, so the display is told
            // about both before the shop switches itself off.
            ui->SetStar();
            ui->SetPropUICount();
        }
    GetObject().SetActive(false);
}
