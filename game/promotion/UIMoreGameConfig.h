#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"
#include "game/promotion/SpreadUINode.h"

/// The promotion list of this build's app-store channel, read once from the channel's resource and
/// kept. Placed (with CurrentConfig set per build) in the entrance; made on first use elsewhere.
class UIMoreGameConfig : public Singleton<UIMoreGameConfig> {
    ENG_COMPONENT(UIMoreGameConfig)
    enum class Config { Oppo = 0, Vivo = 1, XiaoMi = 2 };

    /// The build's channel; default Oppo.
    Config CurrentConfig = Config::Oppo;
    /// The resource path read (set on the first read of SpreadUIList).
    std::string _configPath;

    static void Reflect(eng::TypeBuilder<UIMoreGameConfig>& b);

    /// The resource path of a channel's list; any value but Vivo and XiaoMi gives the Oppo path.
    static std::string PathOf(Config config);
    /// The channel's apps in display order, loaded on the first read. A missing or malformed file logs
    /// the parse error once and leaves the list empty for good.
    const std::vector<SpreadUINode>& SpreadUIList();

private:
    std::optional<std::vector<SpreadUINode>> _spreadUIList;
};

ENG_ENUM_NAMES(UIMoreGameConfig::Config, "Oppo", "Vivo", "XiaoMi")
