#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

/// The pause panel "暂停": pausing halts the runner (its object is switched off) and, during a run,
/// shows the progress map; continue brings the runner back, return goes to the entrance, and the shop
/// opens from here too. The panel and the shop run in normal time.
class PillPause : public eng::Component {
    ENG_COMPONENT(PillPause)
    eng::Ref<eng::Button> _pausebtn;
    eng::Ref<eng::Button> _continuebtn;
    eng::Ref<eng::Button> _returnbtn;
    eng::Ref<eng::Button> _mallBtn;
    /// [0] the dimmer, [1] the panel body.
    std::vector<eng::Ref<eng::Image>> _images;
    eng::Ref<eng::Object> _mall;
    /// The runner's object.
    eng::Ref<eng::Object> _player;
    eng::Ref<eng::Object> _mapPoint;
    /// Pausing also shows the progress map (cleared when the run is over).
    bool _timescale = true;

    static void Reflect(eng::TypeBuilder<PillPause>& b);
    void Start() override;

    void OnPause();
    void OnContinue();
    void OnReturn();
    void OnMall();
    void SetTimeScaleBool(bool b) { _timescale = b; }
    bool Paused() const { return m_paused; }

private:
    eng::Sequence PauseSequence();
    eng::Sequence ContinueSequence();
    eng::Sequence ReturnSequence();
    bool m_paused = false;
    bool m_runnerWasActive = false;
};
