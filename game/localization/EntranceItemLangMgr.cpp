#include "game/localization/EntranceItemLangMgr.h"

#include "engine/core/Object.h"
#include "game/audio/VoiceManager.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(EntranceItemLangMgr);

void EntranceItemLangMgr::Start() {
    const bool chinese = LanguageLocalization::IsChinese;
    for (const auto& o : CNItems)
        if (o) o->SetActive(chinese);
    for (const auto& o : ENGItems)
        if (o) o->SetActive(!chinese);
    // Every line is recorded in both languages, so neither mutes them.
    if (VoiceManager* voices = VoiceManager::Instance()) voices->ChangeVoiceMuteState(false);
}
