#pragma once
#include <filesystem>

namespace eng {

/// The source tree's assets folder of the build that made this binary (scenes, templates, sprites).
/// Only BuildPaths.cpp sees the build's absolute paths, so no other object file depends on where the
/// checkout lies (the compiler cache can then serve two clones of the same commit).
std::filesystem::path BuiltAssetsDir();
/// The folder the build wrote its generated assets to (voices, effects, music).
std::filesystem::path BuiltGenAssetsDir();
/// The source tree's demos folder (scenes that show the engine and the framework, not part of the game).
std::filesystem::path BuiltDemosDir();

} // namespace eng
