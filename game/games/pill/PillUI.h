#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/games/pill/PillPlayer.h"

/// The screen of the runner ("Canvas"): stars, distance, the three power-up buttons with their counts
/// and a cool-down shared by all three, the shop button, and the end-of-run panel with the best
/// distance, the run's distance rolling up and the progress map towards the chest. It also adds each
/// run's metres to "PillTotalDis".
class PillUI : public eng::Component {
    ENG_COMPONENT(PillUI)
    static constexpr const char* kTotalKey = "PillTotalDis";
    static constexpr int kChestMetres = 500;

    eng::Ref<eng::Button> _invincibleBtn;
    eng::Ref<eng::Button> _protectionBtn;
    eng::Ref<eng::Button> _decelerateBtn;
    eng::Ref<PillPlayer> _player;
    bool _isCD = false;
    float _time = 4.5f;
    float _totalTime = 4.5f;
    /// Cool-down labels of invincibility, slow-down and shield.
    std::vector<eng::Ref<eng::Text>> _sText;
    /// Cool-down covers, same order.
    std::vector<eng::Ref<eng::Image>> _btnFill;
    eng::Ref<eng::Button> _againBtn;
    eng::Ref<eng::Button> _exitBtn;
    eng::Ref<eng::Button> _mallBtn;
    eng::Ref<eng::Object> _mall;
    /// Metres of this run as last shown.
    std::int32_t _length = 0;
    eng::Ref<eng::Text> _star;
    eng::Ref<eng::Text> _lengthUI;
    eng::Ref<eng::Text> _maxLength;
    eng::Ref<eng::Object> _mapPoint;
    eng::Ref<eng::Object> _chest;

    static void Reflect(eng::TypeBuilder<PillUI>& b);
    void Start() override;
    void Update() override;

    void SetStar();
    void SetLengthTextUI(int l);
    void SetAgainUI();
    void SetChest();
    void SetPropUICount();

    void OnInvincible();
    void OnDecelerate();
    void OnProtection();
    void OnMall();
    void OnExit();
    void OnAgain();
    /// The end-of-run panel is open.
    bool RunOver() const { return m_runOver; }

private:
    /// Spends one power-up stored under key; false when there is none.
    bool UseProp(const char* key, const char* voice);
    void StartCoolDown();
    eng::Object* Panel() const;
    bool m_runOver = false;
};
