#pragma once
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

/// The chest of the end-of-run screen, opened once 500 metres have been run in all: a tap opens it and
/// shows the next ball; claiming the ball counts it in "PillSuck", starts the metres again from 0 and
/// reloads the game with the new ball.
class PillChest : public eng::Component {
    ENG_COMPONENT(PillChest)
    static constexpr const char* kScene = "药丸小游戏";

    eng::Ref<eng::Button> _chestBtn;
    /// The open chest.
    eng::Ref<eng::Object> _chest;
    /// The light rays behind the chest.
    eng::Ref<eng::Object> _light;
    /// The button showing the ball to claim.
    eng::Ref<eng::Button> _plyaer2;
    /// The picture of that button from the second unlock on (sprite resource path).
    std::string _player3;
    eng::Ref<eng::Object> _mask;

    static void Reflect(eng::TypeBuilder<PillChest>& b);
    void Start() override;

    void OnChest();
    void OnClaim();

private:
    eng::Sequence LightSwing();
    bool m_opened = false;
    bool m_claimed = false;
};
