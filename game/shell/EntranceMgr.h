#pragma once
#include "engine/core/TypeRegistry.h"

/// The entrance scene's controller: on the first visit of a run it shows the intro cartoon (whose end
/// shows the entrance content, see UICartoonMgr); on later visits it shows the content at once. Starts
/// the entrance music.
class EntranceMgr : public eng::Component {
    ENG_COMPONENT(EntranceMgr)
    /// The two objects of entrance content and the one with the start button.
    eng::Ref<eng::Object> _tgCanvas;
    eng::Ref<eng::Object> _xyCanvas;
    eng::Ref<eng::Object> _StartCanvas;
    /// The intro cartoon's object.
    eng::Ref<eng::Object> _cartoonCanvas;

    /// The cartoon has been shown in this run (process-wide).
    static bool _isPlayCartoon;

    static void Reflect(eng::TypeBuilder<EntranceMgr>& b);
    void Awake() override;
    void Start() override;
};
