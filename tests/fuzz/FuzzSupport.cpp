/*
 * Gives the fuzz targets a private folder, a clean process state and a small world to run in. A
 * target calls Init once, then for each input ResetGlobals, writes or parses the bytes, and
 * usually builds a world and steps it. The folder is made on first use, and everything written
 * through ScratchDir or ScratchAssets goes with it at normal exit.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ArmatureData.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Journal.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/io/DataFolders.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "game/core/MessageCenter.h"
#include "game/localization/LanguageLocalization.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

struct Scratch {
    fs::path dir;
    fs::path assets;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "lh-fuzz-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the pattern is usable as the
        // path only after this call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        dir = pattern;
        assets = dir / "assets";
        const fs::path real = eng::BuiltAssetsDir();
        fs::create_directories(assets);
        fs::create_symlink(real / "project.json", assets / "project.json");
        // Folders of real files: each entry is a link, so an input written beside them is the only new file.
        for (const char* folder : {"scenes", "templates"}) {
            fs::create_directories(assets / folder);
            for (const auto& entry : fs::directory_iterator(real / folder))
                fs::create_symlink(entry.path(), assets / folder / entry.path().filename());
        }
    }
    ~Scratch() {
        std::error_code ec;
        // Removes the links but not the real files they point to. The error code keeps the
        // destructor from throwing.
        fs::remove_all(dir, ec);
    }
};

Scratch& TheScratch() {
    static Scratch s;
    return s;
}

} // namespace

const fs::path& ScratchDir() { return TheScratch().dir; }
const fs::path& ScratchAssets() { return TheScratch().assets; }

void Init() {
    // Being set is enough: even an empty value turns the echo on.
    eng::Log::SetEcho(std::getenv("LH_FUZZ_ECHO_LOG") != nullptr);
    eng::RunSettings::Get().headless = true;
    eng::RunSettings::Get().fixedFrames = true;
    // Must come before ResetGlobals, which already touches the key-value store.
    eng::DataFolders::SetUserData(ScratchDir() / "user");
    ResetGlobals();
}

void ResetGlobals() {
    eng::Log::Clear();
    eng::Journal::Clear();
    eng::Screen::Reset();
    eng::KeyValueStore::Main().Close();
    // Replaces the whole list, so a target with a root of its own has to set it after this call,
    // for every input.
    eng::Resources::SetRoots({eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
    MessageCenter::ClearMsgListener();
    LanguageLocalization::Reset();
    // Targets write each input under the same name, so an entry cached from the last input could
    // stand in for the new bytes.
    eng::ArmatureData::ClearCache();
    eng::AnimationClip::ClearCache();
}

// Opening follows links, so under ScratchAssets the name must differ from every linked entry, or
// the real file would be overwritten. A failed open also leaves the stream bad, so the one check
// at the end covers it.
void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::optional<nlohmann::json> ParseJson(const uint8_t* data, size_t size) {
    std::string why;
    return eng::JsonReader::Parse(AsText(data, size), why);
}

std::unique_ptr<eng::World> MakeWorld() {
    eng::WorldConfig config;
    config.assetsDir = ScratchAssets();
    // Leaves the scratch assets as the place scenes come from.
    config.extraScenesDir.clear();
    return std::make_unique<eng::World>(config);
}

void Step(eng::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
}

} // namespace fuzz
