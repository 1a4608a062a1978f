#pragma once
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

/// The intro cartoon: plays the armature's "Step" once with the intro lines; its end, or a press of the
/// skip button, hides the cartoon, shows the entrance content and tells the more-games items to show
/// ("ShowMoreGameItem"). Skipping also silences the lines; an ending cartoon lets them run on.
class UICartoonMgr : public eng::Component {
    ENG_COMPONENT(UICartoonMgr)
    /// Shown when the cartoon ends.
    eng::Ref<eng::Object> _tgCanvas;
    eng::Ref<eng::Object> _xyCanvas;
    eng::Ref<eng::Object> _startCanvas;
    eng::Ref<eng::Button> _btnSkip;
    /// The skip button's possible tints (one picked at random).
    std::vector<eng::Color> _colors;
    /// The cartoon (found among the children).
    eng::Ref<eng::Armature> _bone;

    static void Reflect(eng::TypeBuilder<UICartoonMgr>& b);
    void Start() override;
    void OnDestroy() override;

    /// The skip button's handler.
    void Skip();
    /// True once the cartoon has ended (by itself or skipped).
    bool Ended() const { return _ended; }

private:
    void EndCartoon();
    bool _ended = false;
    int _completeToken = 0;
};
