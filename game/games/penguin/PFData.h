#pragma once
#include "engine/core/TypeRegistry.h"

/// One level's entry in the level file: its index and the best stars reached there.
struct PFData {
    /// Level index 0-14.
    int Level = 0;
    /// Best star count, 1-3 (0 when the file left it out).
    int Star = 0;
    static void Reflect(eng::FieldList<PFData>& l);
};
