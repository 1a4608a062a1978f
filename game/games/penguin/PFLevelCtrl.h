#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

/// On the root object of each penguin level: the shapes handed out, in order, and the sun's delay.
class PFLevelCtrl : public eng::Component {
    ENG_COMPONENT(PFLevelCtrl)
    /// Shape kinds, in the order they are handed out ("三角形", "圆形", "木桶", "装鱼桶", "长方形").
    std::vector<std::string> _shapeTpye;
    /// Seconds from the last drop to the start of the sun.
    float _acidRainTime = 0;

    static void Reflect(eng::TypeBuilder<PFLevelCtrl>& b);
    const std::vector<std::string>& GetTpyes() const { return _shapeTpye; }
    float GetAcidRainTime() const { return _acidRainTime; }
};
