#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// A label of a level that fades (picture to half, text to a fifth) the first time anything enters its
/// trigger, then removes itself.
class PFLevelUICtrl : public eng::Component {
    ENG_COMPONENT(PFLevelUICtrl)
    eng::Ref<eng::Image> image;
    eng::Ref<eng::Text> text;

    static void Reflect(eng::TypeBuilder<PFLevelUICtrl>& b);
    void Start() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};
