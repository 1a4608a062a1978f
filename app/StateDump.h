#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace eng {
class World;
}

/// The state dump: scene, frame, time, prefs, messages, activity, audio (the sound log), log and errors.
nlohmann::json BuildStateDump(const eng::World& world);
/// Writes the dump (UTF-8, invalid bytes replaced); false and a log line when it cannot.
bool WriteStateDump(const eng::World& world, const std::filesystem::path& file);
