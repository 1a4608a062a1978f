#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/Tween.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

/// A scrolling chore list: each button among the children (named after the scene it opens) has a
/// figure, the i-th armature among the children. A pick greys the others, stops their figures, scrolls
/// the picked one into place and lets its figure idle; either confirm button opens the picked scene
/// ("整理房间入口" until something is picked).
class SelectGameMgr : public eng::Component {
    ENG_COMPONENT(SelectGameMgr)
    /// Content height per item, canvas units: the content's vertical anchored position 655 × i brings
    /// item i into place.
    static constexpr float kItemStep = 655.0f;
    static constexpr const char* kDefaultScene = "整理房间入口";

    /// The list content that moves.
    eng::Ref<eng::RectTransform> _rectTrans;
    eng::Ref<eng::Button> _btnConfirm;
    eng::Ref<eng::Button> _btnConfirm2;
    /// Every button and armature among the children, in hierarchy order.
    std::vector<eng::Ref<eng::Button>> _btns;
    std::vector<eng::Ref<eng::Armature>> _bones;
    /// Each list button's figure and the content position that brings it into place, in list order.
    std::vector<std::pair<eng::Ref<eng::Button>, eng::Ref<eng::Armature>>> _dicBones;
    std::vector<std::pair<eng::Ref<eng::Button>, float>> _dicPos;
    /// The scene the confirm buttons open.
    std::string _sceneName = kDefaultScene;

    static void Reflect(eng::TypeBuilder<SelectGameMgr>& b);
    void Start() override;

    /// The pick handler: go is the picked button's object.
    void OnPick(eng::Object* go);
    /// The confirm handler.
    void OnConfirm();

private:
    static void Tint(const eng::Ref<eng::Button>& button, eng::Color color);
    eng::Tween _move;
};
