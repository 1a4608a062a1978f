#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace eng {
class World;
} // namespace eng

/// The state dump: scene, frame, time, prefs, messages, activity, audio (the sound log), log and errors;
/// with objects, also "objects" (see ObjectsDump).
nlohmann::json BuildStateDump(const eng::World& world, bool objects = false);
/// The active objects in scene order, each {"path", "tag", "components": [{"type", "fields": {...}}]}
/// with every reflected field as scene data writes it (objects by path), so that a script writer sees
/// what a target like {"field": "Type.field"} can reach.
nlohmann::json ObjectsDump(const eng::World& world);
/// Writes the dump (UTF-8, invalid bytes replaced); false and a log line when it cannot.
bool WriteStateDump(const eng::World& world, const std::filesystem::path& file, bool objects = false);
