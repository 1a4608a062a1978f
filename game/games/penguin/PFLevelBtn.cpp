/*
 * Shows one level button according to its stored state and stars. Start reads both, enables the
 * button for states 2 and 3 and plays the matching animation. When an animation completes, OnIdle
 * puts the button into its static pose. The listener is removed again in OnDestroy.
 */
#include "game/games/penguin/PFLevelBtn.h"

#include "engine/io/KeyValueStore.h"
#include "game/games/penguin/PFJsonConfig.h"

ENG_REGISTER(PFLevelBtn);

void PFLevelBtn::Reflect(eng::TypeBuilder<PFLevelBtn>& b) {
    b.Field("LevelIndex", &PFLevelBtn::LevelIndex)
        .Field("_index", &PFLevelBtn::_index)
        .Field("_pFJson", &PFLevelBtn::_pFJson)
        .Field("_star", &PFLevelBtn::_star)
        .Field("_btnDB", &PFLevelBtn::_btnDB)
        .Field("_btn", &PFLevelBtn::_btn);
}

void PFLevelBtn::Start() {
    // LevelIndex counts from 1 and the level file from 0, so button 1 reads entry 0.
    _index = LevelIndex - 1;
    _star = PFJsonConfig::Instance()->StarOf(_index);
    _btn = eng::Ref<eng::Button>(GetObject().GetComponent<eng::Button>());
    _btnDB = eng::Ref<eng::Armature>(GetObject().GetComponentInChildren<eng::Armature>(true));
    // Without an armature the stored state is neither read nor moved on, and the button keeps its
    // current setting.
    if (!_btnDB) return;
    _btnDB->SetSlotDisplayIndex("0", LevelIndex);

    auto& store = eng::KeyValueStore::Main();
    const std::string key = Key(_index);
    const int state = store.GetInt(key, 0);
    const std::string stars = std::to_string(_star);
    if (state == 2) {
        // State 2 becomes 3 as soon as it is seen, so the unlock animation plays on one visit
        // only; later visits go straight to the static one.
        store.SetInt(key, 3);
        if (_btn) _btn->interactable = true;
        _btnDB->Play("Unlock" + stars, 1);
    } else if (state == 3) {
        if (_btn) _btn->interactable = true;
        _btnDB->Play("Static" + stars, 1);
    }
    eng::Ref<PFLevelBtn> self(this);
    m_listener = _btnDB->AddEventListener("complete", [self](const eng::ArmatureEvent&) {
        if (self) self->OnIdle("complete", &self->GetObject());
    });
}

void PFLevelBtn::OnDestroy() {
    if (_btnDB && m_listener >= 0) _btnDB->RemoveEventListener(m_listener);
}

void PFLevelBtn::OnIdle(const std::string&, eng::Object*) {
    // States 0 and 1 get no static pose. After an unlock with 2 stars the state is already 3, so
    // "Unlock2" is followed by "Static2".
    if (!_btnDB || eng::KeyValueStore::Main().GetInt(Key(_index), 0) <= 1) return;
    _btnDB->Play("Static" + std::to_string(_star), -1);
}
