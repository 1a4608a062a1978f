#pragma once
#include "engine/core/TypeRegistry.h"

/// The tutorial of the penguin levels 1, 6 and 10, shown once per run each: pages that a tap turns,
/// with a spoken line on opening and on some pages. Child 0 is the backdrop; the pages follow.
class PFTipsUI : public eng::Component {
    ENG_COMPONENT(PFTipsUI)
    /// The tutorials of level index 0, 5 and 9 have been shown in this run.
    static inline bool Tips1 = false, Tips2 = false, Tips3 = false;

    bool _isTipsUI = false;
    int _index = 0;
    int maxIndex = 0;
    /// The animated hand of the first tutorial.
    eng::Ref<eng::Object> _tips;
    /// Shown when the tutorial opens.
    eng::Ref<eng::Object> _playerTips;

    static void Reflect(eng::TypeBuilder<PFTipsUI>& b);
    void Start() override;
    void Update() override;
    void SetTipsUI();
};
