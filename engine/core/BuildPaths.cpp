/*
 * Locates the data folders: an install detected from the running binary wins, otherwise
 * compile-time macros decide, with relative names as their fallback. The demos folder skips the
 * install check.
 */
#include "engine/core/BuildPaths.h"

#include <system_error>

#ifndef LH_ASSETS_DIR
#define LH_ASSETS_DIR "assets"
#endif
#ifndef LH_GEN_ASSETS_DIR
#define LH_GEN_ASSETS_DIR "gen-assets"
#endif
#ifndef LH_DEMOS_DIR
#define LH_DEMOS_DIR "demos"
#endif

namespace eng {

namespace fs = std::filesystem;

fs::path InstalledDataDir() {
    // The probe runs once, on first use; /opt/game/bin/app yields /opt/game/share/little-helpers,
    // and a failed link read yields an empty path.
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec || exe.empty()) return fs::path();
        const fs::path data = exe.parent_path().parent_path() / "share" / "little-helpers";
        return fs::is_directory(data / "assets", ec) ? data : fs::path();
    }();
    return dir;
}

fs::path BuiltAssetsDir() {
    const fs::path installed = InstalledDataDir();
    return installed.empty() ? fs::path(LH_ASSETS_DIR) : installed / "assets";
}

fs::path BuiltGenAssetsDir() {
    const fs::path installed = InstalledDataDir();
    return installed.empty() ? fs::path(LH_GEN_ASSETS_DIR) : installed / "gen-assets";
}

fs::path BuiltDemosDir() { return LH_DEMOS_DIR; }

} // namespace eng
