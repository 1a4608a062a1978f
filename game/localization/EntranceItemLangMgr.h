#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"

/// Shows the items of the current language and hides the other language's. In English it also mutes
/// the spoken lines, which are recorded in Chinese only (until the items are shown again in Chinese).
class EntranceItemLangMgr : public eng::Component {
    ENG_COMPONENT(EntranceItemLangMgr)
    std::vector<eng::Ref<eng::Object>> CNItems;
    std::vector<eng::Ref<eng::Object>> ENGItems;

    static void Reflect(eng::TypeBuilder<EntranceItemLangMgr>& b) {
        b.Field("CNItems", &EntranceItemLangMgr::CNItems).Field("ENGItems", &EntranceItemLangMgr::ENGItems);
    }
    void Start() override;
};
