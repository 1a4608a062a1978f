/*
 * Start pairs buttons with figures and gives each pair a scroll position; _dicBones and _dicPos
 * are filled together, so one index addresses the same item in both. A click reaches OnPick
 * through EventTriggerListener, which repaints the list, moves the content and records the clicked
 * object's name in _sceneName. OnConfirm loads whatever name is recorded there, so renaming a
 * button object changes the scene it opens.
 */
#include "game/shell/SelectGameMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventTriggerListener.h"
#include "game/core/SceneMgr.h"

ENG_REGISTER(SelectGameMgr);

namespace {
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr float kMoveSeconds = 1.0f;
} // namespace

void SelectGameMgr::Reflect(eng::TypeBuilder<SelectGameMgr>& b) {
    b.Field("_btns", &SelectGameMgr::_btns)
        .Field("_bones", &SelectGameMgr::_bones)
        .Field("_sceneName", &SelectGameMgr::_sceneName)
        .Field("_rectTrans", &SelectGameMgr::_rectTrans)
        .Field("_btnConfirm", &SelectGameMgr::_btnConfirm)
        .Field("_btnConfirm2", &SelectGameMgr::_btnConfirm2)
        .Op("OnConfirm", &SelectGameMgr::OnConfirm);
}

void SelectGameMgr::Tint(const eng::Ref<eng::Button>& button, eng::Color color) {
    if (!button) return;
    if (auto* image = button->GetObject().GetComponent<eng::Image>()) image->color = color;
}

void SelectGameMgr::Start() {
    // Both lists are reflected fields; clearing them first keeps loaded entries from mixing with
    // the children found here and shifting the ranks.
    _btns.clear();
    _bones.clear();
    for (auto* b : GetObject().GetComponentsInChildren<eng::Button>()) _btns.emplace_back(b);
    for (auto* a : GetObject().GetComponentsInChildren<eng::Armature>()) _bones.emplace_back(a);
    // Each figure belongs to the button of the same rank; a list with more figures than buttons pairs
    // only as many as there are buttons.
    const size_t count = std::min(_btns.size(), _bones.size());
    if (_btns.size() != _bones.size())
        eng::Log::Warning("SelectGameMgr: " + std::to_string(_btns.size()) + " buttons, " + std::to_string(_bones.size()) +
                          " figures");
    _dicBones.clear();
    _dicPos.clear();
    // With 5 buttons and 4 figures count is 4: the fifth button gets no tint, no pick handler and
    // no scroll position. Positions are 0, 655, 1310 and so on, so item 2 rests at 1310.
    for (size_t i = 0; i < count; ++i) {
        Tint(_btns[i], kGrey);
        EventTriggerListener::Get(&_btns[i]->GetObject())->onClick = [self = eng::Ref<SelectGameMgr>(this)](eng::Object* go) {
            if (self) self->OnPick(go);
        };
        _dicBones.emplace_back(_btns[i], _bones[i]);
        _dicPos.emplace_back(_btns[i], kItemStep * static_cast<float>(i));
    }
    if (count > 0) {
        Tint(_btns[0], eng::Color::White());
        if (_bones[0]) _bones[0]->Play("Idle", -1);
    }
    // Overrides any loaded _sceneName, in step with the first button being the one highlighted
    // above.
    _sceneName = kDefaultScene;
    for (const auto& confirm : {_btnConfirm, _btnConfirm2})
        if (confirm) confirm->onClick.AddListener(*this, [this] { OnConfirm(); });
}

void SelectGameMgr::OnPick(eng::Object* go) {
    if (!go) return;
    eng::Log::Info("关卡按钮音效");
    AudioManager::Instance()->PlayEffect("按钮3", false);
    for (size_t i = 0; i < _dicBones.size(); ++i) {
        const auto& [button, bone] = _dicBones[i];
        if (!button) continue;
        const bool picked = &button->GetObject() == go;
        Tint(button, picked ? eng::Color::White() : kGrey);
        // Stopping comes before the picked test, so the picked figure is stopped too and its idle
        // starts anew, even when the same button is picked twice.
        if (bone) bone->Stop();
        if (!picked) continue;
        if (_rectTrans) {
            // A quick second pick can arrive within the 1 s move; without the kill two tweens
            // would drive the same position.
            _move.Kill();
            _move = eng::UiTweens::DOAnchorPosY(*_rectTrans, _dicPos[i].second, kMoveSeconds);
        }
        if (bone) bone->Play("Idle", -1);
    }
    _sceneName = go->Name();
}

void SelectGameMgr::OnConfirm() {
    eng::Log::Info("关卡按钮音效");
    AudioManager::Instance()->PlayEffect("按钮3", false);
    SceneMgr::Instance().LoadNextScene(_sceneName);
}
