#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"

/// The slide-in settings panel: music, effect and voice switches that show on exactly when their channel
/// is audible, and the entries that slide the info panels in and out (buttons of the scene bind to Show
/// and Close with the panel object's name).
class SpreadUI : public eng::Component {
    ENG_COMPONENT(SpreadUI)
    eng::Ref<eng::Toggle> togBGM, togEffect, togVoice;
    /// The screen mask shown behind an opened panel.
    eng::Ref<eng::Object> _goMask;

    /// Anchored y of a panel slid out (above the screen) and the slide time in seconds.
    static constexpr float kOutY = 1300, kSlideSeconds = 0.5f;
    /// The rating pop-up the rate entry opens.
    static constexpr const char* kRateTemplate = "Prefabs/自动弹出评分Canvas";

    static void Reflect(eng::TypeBuilder<SpreadUI>& b);
    void Start() override;

    /// Slides the object named objName (inactive ones included) in to y 0 and shows the mask.
    void Show(const std::string& objName);
    /// Slides it out to kOutY; hides it once out, and the mask when no other panel it slid in still shows.
    void Close(const std::string& objName);
    void OnClickBGM();
    void OnClickEffect();
    void OnClickVoice();
    /// Opens the rating pop-up.
    void ShowRateUs();
    /// Opens the grown-ups' corner once the grown-up gate is passed.
    void ShowGrownUpsCorner();

private:
    void ShowState(eng::Toggle* toggle);
    /// Panels slid in and not yet out: the mask stays while one is left (an info panel over the settings).
    std::vector<eng::Ref<eng::Object>> m_open;
};
