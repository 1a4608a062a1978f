#pragma once
#include <string>

#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/games/penguin/PFJson.h"

/// A button of the penguin level list. Its armature shows the level number (slot "0") and its stars: a
/// newly unlocked level plays "Unlock<stars>" once, then rests on "Static<stars>"; a locked one is left
/// as the scene made it.
class PFLevelBtn : public eng::Component {
    ENG_COMPONENT(PFLevelBtn)
    /// Key prefix of a level button's state: 0 locked, 2 unlocked and not yet shown, 3 shown.
    static constexpr const char* kKeyPrefix = "PFLevelBtn";

    /// Level number 1-15 shown on the button.
    int LevelIndex = 1;
    int _index = 0;
    /// Declared for the file's record; never filled.
    PFJson _pFJson;
    int _star = 1;
    eng::Ref<eng::Armature> _btnDB;
    eng::Ref<eng::Button> _btn;

    static void Reflect(eng::TypeBuilder<PFLevelBtn>& b);
    void Start() override;
    void OnDestroy() override;
    /// The armature's "complete" event: settle on the resting animation of the star count.
    void OnIdle(const std::string& type, eng::Object* eventObject);

    static std::string Key(int index) { return kKeyPrefix + std::to_string(index); }

private:
    int m_listener = -1;
};
