#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

/// The 32 named layers of the project (assets/project.json "layers": [names...]). Layer 0 is "Default".
class Layers {
public:
    /// The layer index of a name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" for an unnamed one).
    static const std::string& LayerToName(int layer);
    /// A bit mask with the named layers set (unknown names are ignored).
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    /// Replaces the names (index = layer).
    static void SetNames(const std::array<std::string, 32>& names);
    /// Loads "layers" from a project file; keeps the defaults when it is missing.
    static void LoadProject(const std::string& projectJsonPath);

private:
    static std::array<std::string, 32>& Names();
};

} // namespace eng
