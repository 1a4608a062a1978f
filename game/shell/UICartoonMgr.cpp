/*
 * Start dresses the skip button, plays the cartoon and begins the lines. Two paths then lead to
 * EndCartoon: the armature's complete event and Skip, which stops the lines first. EndCartoon
 * makes the switch to the entrance once, guarded by _ended. When no armature is found there is no
 * complete event, and only Skip ends the cartoon.
 */
#include "game/shell/UICartoonMgr.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/VoiceManager.h"
#include "game/core/MessageCenter.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(UICartoonMgr);

void UICartoonMgr::Reflect(eng::TypeBuilder<UICartoonMgr>& b) {
    b.Field("_bone", &UICartoonMgr::_bone)
        .Field("_tgCanvas", &UICartoonMgr::_tgCanvas)
        .Field("_xyCanvas", &UICartoonMgr::_xyCanvas)
        .Field("_startCanvas", &UICartoonMgr::_startCanvas)
        .Field("_btnSkip", &UICartoonMgr::_btnSkip)
        .Field("_colors", &UICartoonMgr::_colors)
        .Op("Skip", &UICartoonMgr::Skip);
}

void UICartoonMgr::Start() {
    if (eng::Button* skip = _btnSkip.Get()) {
        if (auto* image = skip->GetObject().GetComponent<eng::Image>()) {
            // The upper bound is inclusive, hence size - 1: three tints give an index of 0 to 2.
            // An empty list would ask for the range 0 to -1, so the image then keeps its own
            // colour.
            if (!_colors.empty())
                image->color =
                    _colors[static_cast<size_t>(GetWorld().Rng().IntInclusive(0, static_cast<int>(_colors.size()) - 1))];
            LanguageLocalization::Show(*image, LanguageLocalization::GetSprite("跳过"));
        }
        // The word under the picture, for the grown-ups.
        if (auto* label = skip->GetObject().GetComponentInChildren<eng::Text>(true))
            label->text = LanguageLocalization::GetLanguage("跳过").value_or("");
        skip->onClick.AddListener(*this, [this] { Skip(); });
    }
    _bone = eng::Ref<eng::Armature>(GetObject().GetComponentInChildren<eng::Armature>());
    if (eng::Armature* bone = _bone.Get()) {
        bone->Play("Step", 1);
        // The token is kept because the listener captures this and has to be removed in EndCartoon
        // or OnDestroy.
        _completeToken = bone->AddEventListener(eng::Armature::kComplete, [this](const eng::ArmatureEvent&) { EndCartoon(); });
    }
    if (VoiceManager* voices = VoiceManager::Instance())
        voices->PlayVoices(std::vector<std::string>{"入口_大家好", "入口1", "入口2", "入口3"});
}

void UICartoonMgr::OnDestroy() {
    if (eng::Armature* bone = _bone.Get()) bone->RemoveEventListener(_completeToken);
}

void UICartoonMgr::Skip() {
    // Returning here also protects the lines: after the cartoon has ended by itself they may still
    // be running, and a late Skip must not cut them off.
    if (_ended) return;
    if (VoiceManager* voices = VoiceManager::Instance()) voices->StopDelayCallVoices();
    EndCartoon();
}

void UICartoonMgr::EndCartoon() {
    // The skip and the cartoon's own end can both arrive (a tap in the frame the cartoon ends): the
    // entrance is shown and the message sent once.
    if (_ended) return;
    // Set before anything else is touched, so a call that comes back in from the steps below
    // returns at once.
    _ended = true;
    if (eng::Armature* bone = _bone.Get()) bone->RemoveEventListener(_completeToken);
    if (eng::Button* skip = _btnSkip.Get()) skip->GetObject().SetActive(false);
    GetObject().SetActive(false);
    for (const auto& o : {_tgCanvas, _xyCanvas, _startCanvas})
        if (o) o->SetActive(true);
    // Sent after the canvases are switched on, so whatever listens under them is already active
    // when the message arrives.
    MessageCenter::DispatchMessage(Msg::kShowMoreGameItem, nullptr);
}
