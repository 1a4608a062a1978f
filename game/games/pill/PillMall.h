#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

/// The shop: stars buy power-ups (invincibility, shield, slow-down) that are kept between runs.
class PillMall : public eng::Component {
    ENG_COMPONENT(PillMall)
    eng::Ref<eng::Button> _invincibleBtn;
    eng::Ref<eng::Button> _protectionBtn;
    eng::Ref<eng::Button> _decelerateBtn;
    /// Prices in stars.
    std::int32_t _invStar = 10;
    std::int32_t _proStar = 8;
    std::int32_t _decStar = 6;
    /// The star balance.
    eng::Ref<eng::Text> _star;
    eng::Ref<eng::Button> _exit;
    /// The progress map, hidden while the shop is open.
    eng::Ref<eng::Object> _mapPoint;
    /// The floating "-price" text made at each purchase.
    eng::Ref<eng::Object> _teXiao;

    static void Reflect(eng::TypeBuilder<PillMall>& b);
    void Start() override;
    void OnEnable() override;

    /// Buys one of the power-up stored under key for price stars; false when the balance is short.
    bool Buy(const std::string& key, int price, eng::Button* button);
    void Close();

private:
    void RefreshStar(bool effect, int price);
    void RefreshCounts();
    bool m_wired = false;
};
