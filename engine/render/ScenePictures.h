#pragma once
#include <filesystem>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

/// The picture files a scene's data names, each once, in the order met: every "Sprites/..." string in
/// it, in the templates it places (templates/NAME.json under assetsDir, nested ones too) and in the
/// armatures it names ("armatureName": armatures/NAME). Files that do not exist are left out.
std::vector<std::filesystem::path> ScenePictureFiles(const nlohmann::json& scene, const std::filesystem::path& assetsDir);

} // namespace eng
