#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"

/// Shows the items of the current language and hides the other language's, and unmutes the spoken
/// lines, which the voice manager speaks in the current language.
class EntranceItemLangMgr : public eng::Component {
    ENG_COMPONENT(EntranceItemLangMgr)
    std::vector<eng::Ref<eng::Object>> CNItems;
    std::vector<eng::Ref<eng::Object>> ENGItems;

    static void Reflect(eng::TypeBuilder<EntranceItemLangMgr>& b) {
        b.Field("CNItems", &EntranceItemLangMgr::CNItems).Field("ENGItems", &EntranceItemLangMgr::ENGItems);
    }
    void Start() override;
};
