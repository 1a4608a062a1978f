/*
 * Maps the build's channel to a resource path and loads that channel's app list on the first
 * request. The list is kept in an optional, so an empty list still counts as loaded and is not
 * read again.
 */
#include "game/promotion/UIMoreGameConfig.h"

#include "game/promotion/ConfigManagerByJson.h"
#include "game/promotion/SpreadUIData.h"

ENG_REGISTER(UIMoreGameConfig);

void UIMoreGameConfig::Reflect(eng::TypeBuilder<UIMoreGameConfig>& b) {
    b.Field("_configPath", &UIMoreGameConfig::_configPath).Field("CurrentConfig", &UIMoreGameConfig::CurrentConfig);
}

std::string UIMoreGameConfig::PathOf(Config config) {
    switch (config) {
    case Config::Vivo: return "Config/Vivo/SpreadUIConfig";
    case Config::XiaoMi: return "Config/XiaoMi/SpreadUIConfig";
    default: return "Config/Oppo/SpreadUIConfig";
    }
}

const std::vector<SpreadUINode>& UIMoreGameConfig::SpreadUIList() {
    if (_spreadUIList) return *_spreadUIList;
    // CurrentConfig is consulted only on this first read; changing it afterwards no longer affects
    // the list.
    _configPath = PathOf(CurrentConfig);
    _spreadUIList.emplace();
    if (auto data = ConfigManagerByJson::AnalysisJson<SpreadUIData>(_configPath)) *_spreadUIList = std::move(data->SpreadUIList);
    return *_spreadUIList;
}
