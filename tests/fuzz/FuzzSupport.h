#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {
class World;
} // namespace eng

/// What the fuzz targets share: a scratch folder of the process, a copy of the assets layout to drop an
/// input into, and a fresh start of the process-wide state before every input, so that one input never
/// changes what the next one does.
namespace fuzz {

/// Once per process (LLVMFuzzerInitialize): a headless run with its user data in the scratch folder and
/// the log kept off the terminal.
void Init();

/// Before every input: empties the log, the journal, the key-value store, the message listeners, the
/// language tables and the armature and clip caches; puts back the resource roots and the screen. The
/// sprite and sound caches stay: they hold the real asset files, which no input changes.
void ResetGlobals();

/// This process's own folder (removed when it exits).
const std::filesystem::path& ScratchDir();

/// An assets folder in the scratch folder that shows the real project.json, scenes and templates
/// (through links), into which a target writes its input as a scene or template file.
const std::filesystem::path& ScratchAssets();

/// Writes the bytes to the file (creating its folder), replacing what it held.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

/// The input parsed the way the game parses outside JSON; nothing when it refuses it.
std::optional<nlohmann::json> ParseJson(const uint8_t* data, size_t size);

/// A headless world on the scratch assets, current until destroyed.
std::unique_ptr<eng::World> MakeWorld();

/// Runs frames of 1/60 s.
void Step(eng::World& world, int frames);

} // namespace fuzz
