#include "engine/core/BuildPaths.h"

#ifndef LH_ASSETS_DIR
#define LH_ASSETS_DIR "assets"
#endif
#ifndef LH_GEN_ASSETS_DIR
#define LH_GEN_ASSETS_DIR "gen-assets"
#endif

namespace eng {

std::filesystem::path BuiltAssetsDir() { return LH_ASSETS_DIR; }
std::filesystem::path BuiltGenAssetsDir() { return LH_GEN_ASSETS_DIR; }
std::filesystem::path BuiltDemosDir() { return BuiltAssetsDir().parent_path() / "demos"; }

} // namespace eng
