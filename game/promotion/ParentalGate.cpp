/*
 * Holds an outbound call back until the right digit button has been held long enough. Install
 * registers Ask with the bridge; Ask makes the panel, and Begin stores the call, draws the digits
 * and speaks the task. Start wires the buttons, OnDown and OnUp begin and reset a hold, and Update
 * times it. A full hold, a wrong digit and the close button all end in Finish, which runs or drops
 * the stored pass function. The static s_open limits Ask to one panel at a time.
 */
#include "game/promotion/ParentalGate.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"
#include "game/core/EventTriggerListener.h"
#include "game/localization/LanguageLocalization.h"
#include "game/promotion/MakerInfo.h"

ENG_REGISTER(ParentalGate);

namespace {
// Both tables are indexed by the digit itself: entry 7 is "七" here and "seven" below.
constexpr const char* kChineseDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kEnglishDigits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
} // namespace

void ParentalGate::Reflect(eng::TypeBuilder<ParentalGate>& b) {
    b.Field("_txtTask", &ParentalGate::_txtTask)
        .Field("_btnDigits", &ParentalGate::_btnDigits)
        .Field("_imgHold", &ParentalGate::_imgHold)
        .Field("_btnClose", &ParentalGate::_btnClose)
        .Field("holdSeconds", &ParentalGate::holdSeconds)
        .Field("_target", &ParentalGate::m_target)
        .Op("Refuse", &ParentalGate::Refuse);
}

void ParentalGate::Install() {
    if (MakerInfo::Get().parentalGate) eng::ActivityBridge::SetOutboundGate(&ParentalGate::Ask);
    else eng::ActivityBridge::SetOutboundGate({});
}

void ParentalGate::Ask(const eng::ActivityBridge::OutboundCall& call, std::function<void()> pass) {
    eng::World* world = eng::World::Current();
    if (!world) {
        eng::Log::Warning("grown-up gate: no game to ask in; " + call.method + " not sent");
        return;
    }
    if (s_open) {
        eng::Log::Warning("grown-up gate: already open; " + call.method + " not sent");
        return;
    }
    eng::Object* panel = world->InstantiateTemplate(kTemplate);
    ParentalGate* gate = panel ? panel->GetComponentInChildren<ParentalGate>(true) : nullptr;
    if (!gate) {
        // Without its panel the gate cannot be passed, so the call stays here.
        eng::Log::Error("grown-up gate: the template " + std::string(kTemplate) + " is missing; " + call.method + " not sent");
        // A panel without a ParentalGate in it has nothing that could end it, so it is removed
        // again at once.
        if (panel) world->Destroy(*panel);
        return;
    }
    // Begin has to store the pass function before the panel's Start runs, because Start ends a
    // gate that has none.
    gate->Begin(call, std::move(pass));
}

std::string ParentalGate::TaskText(int digit) {
    // This check guards the table lookups below; a digit outside 0 to 9 gives an empty text.
    if (digit < 0 || digit > 9) return {};
    const size_t d = static_cast<size_t>(digit);
    if (LanguageLocalization::IsChinese) return std::string("请家长按住数字「") + kChineseDigits[d] + "」三秒钟";
    return std::string("Grown-ups: press and hold the ") + kEnglishDigits[d] + " for three seconds";
}

void ParentalGate::Begin(const eng::ActivityBridge::OutboundCall& call, std::function<void()> pass) {
    s_open = eng::Ref<ParentalGate>(this);
    m_call = call;
    m_pass = std::move(pass);
    // A fresh task every time: the shown digits are drawn from 2..9 without repeats, the one to hold
    // among them, so a child cannot learn one place to press.
    std::vector<int> pool;
    for (int d = kFirstDigit; d <= kLastDigit; ++d) pool.push_back(d);
    eng::Random& rng = GetWorld().Rng();
    // Shuffles from the back: entry i swaps with a random entry in 0..i, possibly itself. The pool
    // 2..9 has eight entries, so i runs from 7 down to 1.
    for (int i = static_cast<int>(pool.size()) - 1; i > 0; --i)
        std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(rng.IntInclusive(0, i))]);
    // With four buttons, four of the eight digits are shown. With ten buttons only the first eight
    // get a digit, and OnDown ignores the other two because their index lies past the end of
    // m_digits.
    const size_t shown = std::min(_btnDigits.size(), pool.size());
    m_digits.assign(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(shown));
    // The target is drawn from the digits dealt to the buttons, not from the whole pool. Without
    // buttons it is 0, and the random draw is skipped because its range would be empty.
    m_target = m_digits.empty() ? 0 : m_digits[static_cast<size_t>(rng.IntInclusive(0, static_cast<int>(shown) - 1))];
    for (size_t i = 0; i < shown; ++i) {
        if (!_btnDigits[i]) continue;
        if (auto* label = _btnDigits[i]->GetObject().GetComponentInChildren<eng::Text>(true))
            label->SetText(std::to_string(m_digits[i]));
    }
    if (_txtTask) _txtTask->SetText(TaskText(m_target));
    if (_imgHold) _imgHold->SetFillAmount(0);
    eng::Log::Info("grown-up gate: " + m_call.method + " waits for a grown-up");
    // The line's name ends in the target digit, such as "家长验证_7", so the spoken task matches the
    // written one.
    const std::string line = "家长验证_" + std::to_string(m_target);
    if (VoiceManager* voices = VoiceManager::Instance()) voices->PlayVoices(std::vector<std::string>{line});
    else AudioManager::Instance()->PlayVoice(line);
}

void ParentalGate::Start() {
    for (size_t i = 0; i < _btnDigits.size(); ++i) {
        if (!_btnDigits[i]) continue;
        auto* listener = EventTriggerListener::Get(&_btnDigits[i]->GetObject());
        // The index is captured by value, so each handler keeps its own button's position in
        // m_digits. Null buttons are skipped without shifting the positions of the others.
        listener->onDown = [this, i](eng::Object*) { OnDown(static_cast<int>(i)); };
        listener->onUp = [this, i](eng::Object*) { OnUp(static_cast<int>(i)); };
    }
    if (_btnClose) _btnClose->onClick.AddListener(*this, [this] { Refuse(); });
    // Made without a call (placed in a scene by hand): nothing to let through.
    if (!m_pass) Finish(false);
}

void ParentalGate::Update() {
    // m_holding is -1 while no button is held, so time counts only during a press that OnDown
    // accepted.
    if (m_done || m_holding < 0) return;
    m_held += GetWorld().Time().unscaledDeltaTime;
    // The fill is the share of the hold done so far: 1.5 of 3 seconds gives 0.5.
    if (_imgHold) _imgHold->SetFillAmount(m_held / holdSeconds);
    if (m_held >= holdSeconds) Finish(true);
}

void ParentalGate::OnDown(int index) {
    if (m_done || index < 0 || static_cast<size_t>(index) >= m_digits.size()) return;
    AudioManager::Instance()->PlayEffect("按钮", false);
    // Compares the digit shown on the button, not the button's position. With digits {5, 2, 9} and
    // target 9, index 2 starts a hold, while index 0 or 1 ends the gate.
    if (m_digits[static_cast<size_t>(index)] != m_target) {
        Finish(false);
        return;
    }
    m_holding = index;
    m_held = 0;
}

void ParentalGate::OnUp(int index) {
    // Releasing a button other than the held one must not reset the hold.
    if (m_done || index != m_holding) return;
    // Let go too early: start the hold again; it is no wrong answer.
    m_holding = -1;
    m_held = 0;
    if (_imgHold) _imgHold->SetFillAmount(0);
}

void ParentalGate::Refuse() {
    // Checked before the sound as well, so a press after the gate has ended does nothing at all.
    if (m_done) return;
    AudioManager::Instance()->PlayEffect("按钮", false);
    Finish(false);
}

void ParentalGate::Finish(bool passed) {
    if (m_done) return;
    m_done = true;
    // A gate placed by hand was never entered in s_open, so its end must not clear the entry of
    // another gate that is open.
    if (s_open.Get() == this) s_open.Reset();
    // The pass function is moved out before the panel is destroyed and runs last, after s_open is
    // cleared. A new call made from within it can therefore open a gate of its own instead of
    // being dropped as a second one.
    std::function<void()> pass = std::move(m_pass);
    m_pass = nullptr;
    GetWorld().Destroy(GetObject()); // the template's root
    if (passed) {
        eng::Log::Info("grown-up gate passed: " + m_call.method);
        if (pass) pass();
    } else {
        eng::Log::Info("grown-up gate not passed: " + m_call.method + " not sent");
    }
}
