#pragma once
#include "engine/core/TypeRegistry.h"

/// The like-us panel: this app's store page, or no thanks. Both end a pause (time scale 1).
class UI_LikeUs : public eng::Component {
    ENG_COMPONENT(UI_LikeUs)
    static void Reflect(eng::TypeBuilder<UI_LikeUs>& b);
    void LikeUs();
    void DontLikeUs();
};
