#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// The grown-up gate in front of every call that leaves the game (store pages, mail, chat, web pages).
/// The activity bridge holds such a call and asks the gate; the gate shows a panel with a spoken and
/// written task, "press and hold the seven for three seconds", the number written as a word among
/// buttons that show digits. A reader passes at once; a small child who taps about presses a wrong digit,
/// or lets go early, and the call is dropped. A wrong digit or the close button ends the gate with
/// nothing sent; only a finished hold carries the call out.
///
/// The panel is the template "ParentalGate", made in the current scene for each held call and removed
/// when it ends (a scene change drops the call with it). It runs on unscaled time: the quit dialog and
/// the pause menu freeze the game under it.
class ParentalGate : public eng::Component {
    ENG_COMPONENT(ParentalGate)
    /// The template made for each held call.
    static constexpr const char* kTemplate = "ParentalGate";
    /// The digits a task may name (each has a spoken line "家长验证_N").
    static constexpr int kFirstDigit = 2, kLastDigit = 9;

    /// The written task.
    eng::Ref<eng::Text> _txtTask;
    /// The digit buttons; each has a Text child that shows its digit.
    std::vector<eng::Ref<eng::Button>> _btnDigits;
    /// Fills while the right digit is held (fill amount 0 to 1).
    eng::Ref<eng::Image> _imgHold;
    /// Ends the gate with nothing sent.
    eng::Ref<eng::Button> _btnClose;
    /// Seconds (unscaled) the right digit must be held; default 3.
    float holdSeconds = 3;

    static void Reflect(eng::TypeBuilder<ParentalGate>& b);
    void Start() override;
    void Update() override;

    /// Sets the bridge's gate when the project asks for one (MakerInfo::parentalGate); clears it otherwise.
    static void Install();
    /// The bridge's gate: shows a panel for the call; `pass` runs when a grown-up passed it. A second call
    /// while a panel is open is dropped (the first one is still being answered).
    static void Ask(const eng::ActivityBridge::OutboundCall& call, std::function<void()> pass);
    /// The open gate, if any.
    static ParentalGate* Open() { return s_open.Get(); }

    /// The digit to hold and the digits shown, in button order (set when the gate starts; the digit is
    /// also the field "_target" of the state dump).
    int TargetDigit() const { return m_target; }
    const std::vector<int>& Digits() const { return m_digits; }
    /// The written task for a digit in the current language.
    static std::string TaskText(int digit);
    /// Ends the gate with nothing sent (the close button).
    void Refuse();

private:
    void Begin(const eng::ActivityBridge::OutboundCall& call, std::function<void()> pass);
    void Finish(bool passed);
    void OnDown(int index);
    void OnUp(int index);

    inline static eng::Ref<ParentalGate> s_open;
    eng::ActivityBridge::OutboundCall m_call;
    std::function<void()> m_pass;
    std::vector<int> m_digits;
    int m_target = 0;
    int m_holding = -1; // the button held, -1 for none
    float m_held = 0;   // unscaled seconds the right digit has been held
    bool m_done = false;
};
