/*
 * Picks between two stored texts at every OnEnable, so a language change shows at the next
 * activation.
 */
#include "game/promotion/PromoLabel.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(PromoLabel);

void PromoLabel::OnEnable() {
    if (auto* text = GetObject().GetComponent<eng::Text>()) text->SetText(LanguageLocalization::IsChinese ? chinese : english);
}
