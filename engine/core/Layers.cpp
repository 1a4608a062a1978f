/*
 * Maps layer names to bit positions through one static table of 32 strings, which starts with
 * built-in names and can be replaced whole from a project file.
 */
#include "engine/core/Layers.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {

std::array<std::string, 32>& Layers::Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int Layers::NameToLayer(std::string_view name) {
    // Empty slots are skipped, so looking up "" gives -1 rather than the first unnamed layer.
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer > 31) return empty;
    return Names()[static_cast<size_t>(layer)];
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    // "Default" and "UI" with the built-in names give bits 0 and 5, a mask of 33.
    uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

void Layers::SetNames(const std::array<std::string, 32>& names) { Names() = names; }

void Layers::LoadProject(const std::string& path) {
    std::ifstream in(path);
    if (!in) return;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("project file is not valid JSON: " + path);
        return;
    }
    if (!j.contains("layers") || !j["layers"].is_array()) return;
    // Starts blank, not from the current names: a list of two entries leaves layers 2 to 31
    // unnamed. Entries past 32 are ignored, and those that are not strings stay empty.
    std::array<std::string, 32> n{};
    for (size_t i = 0; i < 32 && i < j["layers"].size(); ++i)
        if (j["layers"][i].is_string()) n[i] = j["layers"][i].get<std::string>();
    if (n[0].empty()) n[0] = "Default";
    SetNames(n);
}

} // namespace eng
