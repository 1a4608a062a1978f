#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

/// Puts the words of the current language on the Text of its object each time it shows: the promotion
/// and info panels carry both languages' words in their own data.
class PromoLabel : public eng::Component {
    ENG_COMPONENT(PromoLabel)
    std::string chinese, english;

    static void Reflect(eng::TypeBuilder<PromoLabel>& b) {
        b.Field("chinese", &PromoLabel::chinese).Field("english", &PromoLabel::english);
    }
    void OnEnable() override;
};
