#pragma once
#include <filesystem>

namespace eng {

/// The assets folder this binary reads (scenes, templates, sprites): share/little-helpers/assets beside
/// an installed binary (found from the binary's own location, so a moved install still works), else the
/// source tree's assets folder of the build that made it. Only BuildPaths.cpp sees the build's absolute
/// paths, so no other object file depends on where the checkout lies (the compiler cache can then serve
/// two clones of the same commit).
std::filesystem::path BuiltAssetsDir();
/// The generated assets (voices, effects, music): share/little-helpers/gen-assets of an install, else the
/// folder the build wrote them to.
std::filesystem::path BuiltGenAssetsDir();
/// The source tree's demos folder (scenes that show the engine and the framework, not part of the game).
std::filesystem::path BuiltDemosDir();
/// share/little-helpers of the install this binary belongs to (bin/../share/little-helpers, when it
/// holds an assets folder), or empty when it runs from its build folder.
std::filesystem::path InstalledDataDir();

} // namespace eng
