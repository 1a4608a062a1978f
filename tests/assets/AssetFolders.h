#pragma once
#include <filesystem>

#include "engine/core/BuildPaths.h"

/// The source tree's assets folder and the build's generated-assets folder, as the asset tests read them.
inline const std::filesystem::path kAssets = eng::BuiltAssetsDir();
inline const std::filesystem::path kGen = eng::BuiltGenAssetsDir();
