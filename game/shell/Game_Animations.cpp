/*
 * Runs a celebration screen from title to scene change. The title's shake leads to the left
 * figure, whose first completion starts the right one, whose completion sets _isAnimFinish. Update
 * then waits for the voice manager's finished flag before leaving, while OnSkip leaves at once.
 * Both go through LeaveScreen, and _hasLeft keeps the change of scene and the counting to a single
 * time.
 */
#include "game/shell/Game_Animations.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/UI_ShowAd.h"
#include "game/audio/VoiceManager.h"
#include "game/core/SceneMgr.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(Game_Animations);

void Game_Animations::Reflect(eng::TypeBuilder<Game_Animations>& b) {
    b.Field("_leftBone", &Game_Animations::_leftBone)
        .Field("_rightBone", &Game_Animations::_rightBone)
        .Field("_isAnimFinish", &Game_Animations::_isAnimFinish)
        .Field("_playTimes", &Game_Animations::_playTimes)
        .Field("animationLeft", &Game_Animations::animationLeft)
        .Field("animationRight", &Game_Animations::animationRight)
        .Field("imgs", &Game_Animations::imgs)
        .Field("_btnSkip", &Game_Animations::_btnSkip)
        .Field("_txtTitle", &Game_Animations::_txtTitle)
        .Field("TitleKey", &Game_Animations::TitleKey)
        .Op("OnSkip", &Game_Animations::OnSkip);
}

void Game_Animations::Start() {
    UI_ShowAd::Instance()->LoadNShow(false);
    // The stored count is read once here; LeaveScreen writes it back one higher.
    _playTimes = eng::KeyValueStore::Main().GetInt("GamePlayTimes");

    if (_btnSkip) {
        if (auto* img = dynamic_cast<eng::Image*>(_btnSkip->TargetGraphic())) {
            if (auto s = LanguageLocalization::GetSprite("跳过")) img->SetSprite(s);
        }
        _btnSkip->onClick.AddListener(*this, [this] { OnSkip(); });
    }

    if (animationLeft)
        _leftBone = eng::Ref<eng::Armature>(animationLeft->GetObject().GetComponentInChildren<eng::Armature>(true));
    if (animationRight)
        _rightBone = eng::Ref<eng::Armature>(animationRight->GetObject().GetComponentInChildren<eng::Armature>(true));

    // The callbacks below hold this reference and test it, because a tween or an armature event
    // may fire after the component is gone.
    eng::Ref<Game_Animations> self(this);
    if (_txtTitle) {
        eng::Object& title = _txtTitle->GetObject();
        title.SetActive(true);
        _txtTitle->SetText(LanguageLocalization::GetLanguage(TitleKey).value_or(""));
        eng::UiTweens::DOFade(*_txtTitle, 1, 0.5f);
        // The left figure waits for the end of the shake; without a title it begins directly.
        eng::Tweens::DOShakeScale(title.GetTransform(), 0.8f, 1, 10, 90, true).OnComplete([self] {
            if (self) self->BeginLeft();
        });
    } else {
        BeginLeft();
    }

    // These listeners are not removed after the first completion, so the handlers must cope with
    // repeated calls.
    if (_leftBone)
        _leftBone->AddEventListener(eng::Armature::kComplete, [self](const eng::ArmatureEvent&) {
            if (self) self->OnLeftComplete();
        });
    if (_rightBone)
        _rightBone->AddEventListener(eng::Armature::kComplete, [self](const eng::ArmatureEvent&) {
            if (self) self->OnRightComplete();
        });
    _isAnimFinish = false;
}

// Plays the first of the two animations the figure has, once, and returns its name for PlayLoop to
// repeat. An empty result means that neither exists and nothing was started.
std::string Game_Animations::PlayEntrance(eng::Armature& bone, const char* first, const char* fallback) {
    for (const char* name : {first, fallback})
        if (bone.HasAnimation(name)) {
            bone.Play(name, 1);
            return name;
        }
    return {};
}

// Prefers "Step" and otherwise repeats the entrance: a left figure with only "Step1" plays it
// once, then loops it. With no "Step" and an empty entrance name the figure is left alone.
void Game_Animations::PlayLoop(eng::Armature& bone, const std::string& entrance) {
    if (bone.HasAnimation("Step")) bone.Play("Step", -1);
    else if (!entrance.empty()) bone.Play(entrance, -1);
}

void Game_Animations::BeginLeft() {
    if (!animationLeft) return;
    animationLeft->GetObject().SetActive(true);
    animationLeft->Play();
    // A figure with neither entrance never completes: the right one then never starts and only the
    // skip button leaves the screen.
    if (_leftBone) _leftEntrance = PlayEntrance(*_leftBone, "Step", "Step1");
}

void Game_Animations::OnLeftComplete() {
    // Only the first completion counts; a later one would start the right figure's entrance over
    // again.
    if (_leftDone) return;
    _leftDone = true;
    if (animationRight) {
        animationRight->GetObject().SetActive(true);
        animationRight->Play();
    }
    if (_leftBone) PlayLoop(*_leftBone, _leftEntrance);
    // Without a right figure that can complete, _isAnimFinish stays false and the screen waits for
    // the skip button.
    if (_rightBone) _rightEntrance = PlayEntrance(*_rightBone, "Step", "newAnimation");
}

void Game_Animations::OnRightComplete() {
    // A completion of the right figure before its turn must not mark the sequence as finished.
    if (!_leftDone) return;
    _isAnimFinish = true;
    if (_rightBone) PlayLoop(*_rightBone, _rightEntrance);
}

void Game_Animations::Update() {
    VoiceManager* voices = VoiceManager::Instance();
    if (!_isAnimFinish || !voices || !voices->IsFinishEffect || _hasLeft) return;
    LeaveScreen();
    // The flag belongs to the voice manager, which outlives this screen; left set, it would let
    // the next screen leave before its own lines were over.
    voices->IsFinishEffect = false;
    // The object stays for the delay while the next scene is loading; _hasLeft keeps Update from
    // leaving again meanwhile.
    GetWorld().Destroy(GetObject(), kDestroyDelay);
}

void Game_Animations::OnSkip() {
    if (_hasLeft) return;
    LeaveScreen();
    // The spoken lines may still be running when the player skips, so they are stopped here; the
    // path through Update has already waited for them.
    if (VoiceManager* voices = VoiceManager::Instance()) voices->StopDelayCallVoices();
    GetWorld().Destroy(GetObject(), kDestroyDelay);
}

void Game_Animations::LeaveScreen() {
    // Leaving twice (a second tap on skip within the last second) would count the screen twice.
    if (_hasLeft) return;
    _hasLeft = true;
    SceneMgr::Instance().LoadNextScene(kSelectionScene);
    eng::KeyValueStore& prefs = eng::KeyValueStore::Main();
    // "PlayTimes" only moves from 0 to 1 here, whereas "GamePlayTimes" grows with each screen
    // left: 4 read in Start is stored as 5.
    if (prefs.GetInt("PlayTimes") == 0) prefs.SetInt("PlayTimes", 1);
    _playTimes += 1;
    prefs.SetInt("GamePlayTimes", _playTimes);
}
