/*
 * Drives the break as a small state machine run from Update. A set m_screen means one of the two
 * screens is up, and m_leaving tells the reminder (true, counting down to the entrance) from the
 * block (false, waiting). Arriving in the chore selection and the arcade games' end messages only
 * arm m_pauseIn; Update counts it down and shows the reminder. The block goes up on arrival at the
 * entrance or from a once-a-second check, and Lift takes it down after the gate or when the limit
 * no longer holds.
 */
#include "game/parents/BreakReminder.h"

#include <algorithm>

#include "engine/anim/Armature.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Statistics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"
#include "game/core/SceneMgr.h"
#include "game/localization/LanguageLocalization.h"
#include "game/parents/GrownUpsCorner.h"
#include "game/parents/ParentsUi.h"
#include "game/parents/PlayTime.h"
#include "game/promotion/ParentalGate.h"
#include "game/shell/ArmatureImage.h"

ENG_REGISTER(BreakReminder);

namespace {
constexpr const char* kLoadingScene = "SceneLoading";
// A short beat after arriving in the chore selection before the mascot comes.
constexpr float kArrivalBeat = 0.5f;
} // namespace

void BreakReminder::Reflect(eng::TypeBuilder<BreakReminder>& b) {
    b.Field("pauseDelay", &BreakReminder::pauseDelay)
        .Field("reminderSeconds", &BreakReminder::reminderSeconds)
        .Op("AskToLift", &BreakReminder::AskToLift);
}

void BreakReminder::Awake() {
    // A copy has to stay inert: a second one subscribed and updating would count the same play
    // twice and record each arcade finish twice.
    m_duplicate = !ApplyPersistentRule();
    if (m_duplicate) return;
    m_onBasketball = MessageCenter::AddMsgListener(Msg::kFinishCurLevel, {this, &BreakReminder::OnBasketballEnd});
    m_onPill = MessageCenter::AddMsgListener(Msg::kPillTrajectory, {this, &BreakReminder::OnPillEnd});
    m_onPenguin = MessageCenter::AddMsgListener(Msg::kPFOnStopTime, {this, &BreakReminder::OnPenguinEnd});
}

void BreakReminder::Update() {
    if (m_duplicate) return;
    eng::World& world = GetWorld();
    // Unscaled time keeps the counts running while a game is paused through its time scale.
    const float dt = world.Time().unscaledDeltaTime;
    PlayTime& count = PlayTime::Main();
    if (world.ActiveSceneName() != m_scene) OnArrive(world.ActiveSceneName());
    if (!m_screen) count.Add(dt);

    if (m_screen && m_leaving) {
        m_leaveIn -= dt;
        if (m_leaveIn > 0) return;
        m_screen.Reset();
        m_leaving = false;
        count.Save();
        world.SetTimeScale(1); // a game paused under its end panel
        SceneMgr::Instance().LoadNextScene(kEntrance);
        return;
    }
    if (m_pauseIn >= 0 && !m_screen) {
        // Held at 0 instead of falling below it, because a negative value means no reminder is
        // due. With a finger still down it stays at 0 and is tried again on the next update.
        m_pauseIn = std::max(0.0f, m_pauseIn - dt);
        // A pause is over only once every finger is up: never in the middle of a drag.
        if (m_pauseIn == 0 && !FingerDown()) {
            m_pauseIn = -1;
            if (count.LimitReached()) ShowReminder();
        }
    }
    m_check += dt;
    if (m_check < 1) return;
    m_check = 0;
    if (IsBlocking() && !count.LimitReached()) {
        eng::Log::Info("break over: a new day");
        Lift();
    } else if (!m_screen && m_scene == kEntrance && !GrownUpsCorner::Current() && !ParentalGate::Open() && !FingerDown() &&
               count.LimitReached()) {
        ShowBlock(); // the limit ran out while the entrance showed (not while a grown-up is in the corner)
    }
}

void BreakReminder::OnArrive(const std::string& scene) {
    m_scene = scene;
    // A reminder armed in the scene just left is dropped; the checks below decide whether the new
    // scene arms its own.
    m_pauseIn = -1;
    m_screen.Reset(); // went with the scene
    m_leaving = false;
    PlayTime& count = PlayTime::Main();
    count.Save();
    if (scene == kLoadingScene || !count.LimitReached()) return;
    if (scene == kEntrance) ShowBlock();
    else if (scene == kSelection) m_pauseIn = kArrivalBeat;
}

void BreakReminder::OnPause(const char* game) {
    eng::Statistics::Main().LevelFinish(game);
    // The finish above is recorded whether or not a break is due. A second end message during the
    // wait starts the delay afresh.
    if (!m_screen && PlayTime::Main().LimitReached()) m_pauseIn = pauseDelay;
}

bool BreakReminder::FingerDown() const {
    eng::World& world = GetWorld();
    const auto& input = world.Sys<eng::InputSystem>();
    if (input.GetMouseButton(0) || input.TouchCount() > 0) return true;
    // A press the event system still holds counts too, even when neither mouse button 0 nor a
    // touch is reported.
    return eng::EventSystem::Of(world).WorldPointer().PressedObject() != nullptr;
}

// Builds what both screens share. opaque marks the block, with its backdrop and idle mascot; the
// reminder has no backdrop and an explaining mascot. The caller must keep the returned root in
// m_screen, which the state checks read.
eng::Object& BreakReminder::MascotScreen(const char* name, const char* line, bool opaque) {
    eng::World& world = GetWorld();
    eng::Object& root = ParentsUi::Overlay(world, name, kSortingOrder, opaque ? 1.0f : 0.55f);
    const bool portrait = eng::Screen::IsPortrait();
    if (opaque) {
        // The entrance at dusk: its own picture, dimmed, so the block reads as "the day is over".
        eng::Object& backdrop = ParentsUi::Child(root, "Backdrop", {0, 0}, {2520, 1440});
        eng::Image& picture = eng::UiBuild::Picture(backdrop, "Sprites/entrance/background");
        picture.color = eng::Color{0.55f, 0.58f, 0.78f, 1};
        // Both sides grow by 1.625 (2520 to 4095, 1440 to 2340), so the picture gains height and
        // keeps its 7:4 shape.
        if (portrait) backdrop.GetComponent<eng::RectTransform>()->sizeDelta = {4095, 2340};
    }
    const eng::Vec2 mascotAt = portrait ? eng::Vec2{-120, -520} : eng::Vec2{-420, -170};
    eng::Object& figure = ParentsUi::Child(root, "Mascot", mascotAt, {600, 700});
    figure.AddComponent<ArmatureImage>();
    eng::Object& rig = world.CreateObject("Rig", &figure);
    rig.GetTransform().SetLocalPosition({0, -330, 0});
    rig.GetTransform().SetLocalScale({120, 120, 1});
    auto* armature = rig.AddComponent<eng::Armature>();
    armature->armatureName = "Mascot";
    armature->animation = opaque ? "Idle" : "Explain";
    armature->playTimes = 0;

    const eng::Vec2 bubbleAt = portrait ? eng::Vec2{60, 380} : eng::Vec2{330, 170};
    eng::Object& bubble = ParentsUi::Child(root, "Bubble", bubbleAt, {840, 480});
    eng::UiBuild::Picture(bubble, "Sprites/entrance/speech_bubble");
    // Chinese lines are written as two halves of six characters: the narrower label breaks them there.
    const float wordsWidth = LanguageLocalization::IsChinese ? 440 : 680;
    // At size 64, six full-width characters take about 384 units and fit in 440, while a seventh
    // would need 448 and wraps.
    eng::Text& words = ParentsUi::Label(bubble, "Words", {4, 36}, {wordsWidth, 250}, ParentsUi::Words(line), 64);
    words.wrap = true;

    // The mascot speaks alone: whatever was being said (the cartoon's lines, a celebration's) stops.
    AudioManager::Instance()->StopAllEffectAndVoice();
    if (VoiceManager* voices = VoiceManager::Instance()) voices->StopDelayCallVoices();
    return root;
}

void BreakReminder::ShowReminder() {
    eng::Log::Info("break reminder: time for a break");
    // The screen has to be built before the line is played, because MascotScreen stops all voices
    // and would cut the line off.
    m_screen = eng::Ref<eng::Object>(&MascotScreen(kReminderScreen, kLine, false));
    m_leaving = true;
    m_leaveIn = reminderSeconds;
    if (VoiceManager* voices = VoiceManager::Instance()) {
        // With the default 4 seconds, a 2-second clip leaves the reminder up for 4 and a 5-second
        // clip for 6, so the scene change does not cut the line. Without a clip, reminderSeconds
        // stands.
        if (const eng::AudioClip* clip = voices->PlayVoices(std::string(kLine)))
            m_leaveIn = std::max(reminderSeconds, static_cast<float>(clip->Length()) + 1);
    } else {
        AudioManager::Instance()->PlayVoice(kLine);
    }
}

void BreakReminder::ShowBlock() {
    eng::Log::Info("break reminder: the entrance is blocked until tomorrow");
    eng::Object& root = MascotScreen(kBlockScreen, kBlockLine, true);
    m_screen = eng::Ref<eng::Object>(&root);
    m_leaving = false;
    const eng::Vec2 at = eng::Screen::IsPortrait() ? eng::Vec2{380, -880} : eng::Vec2{780, -290};
    eng::Button& button = ParentsUi::RoundButton(root, kGrownUpsButton, at, 200, "blue", "Sprites/parents/icon_corner");
    eng::Object& plate = ParentsUi::Child(button.GetObject(), "Plate", {0, -150}, {260, 84});
    eng::UiBuild::Picture(plate, "Sprites/entrance/label_plate");
    ParentsUi::Label(plate, "Label", {0, 4}, {220, 64}, ParentsUi::Words("休息提醒_家长"), 40);
    button.onClick.AddListener(*this, [this] { AskToLift(); });
    if (VoiceManager* voices = VoiceManager::Instance()) voices->PlayVoices(std::string(kBlockLine));
    else AudioManager::Instance()->PlayVoice(kBlockLine);
}

void BreakReminder::AskToLift() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    // Waive comes before Lift, since a limit still reached would bring the block back at the next
    // check. The callback captures nothing and looks the instance up once the gate is passed, so
    // it does not rely on this object living that long.
    ParentalGate::Ask({kGateCall, nlohmann::json::array()}, [] {
        PlayTime::Main().Waive();
        eng::Log::Info("break lifted by a grown-up for today");
        if (exists()) Instance()->Lift();
    });
}

void BreakReminder::Lift() {
    // Also keeps a running reminder from being taken down, as IsBlocking is false while m_leaving
    // is set.
    if (!IsBlocking()) return;
    GetWorld().Destroy(*m_screen);
    m_screen.Reset();
}
