#pragma once
#include <optional>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"
#include "game/games/penguin/PFJson.h"

/// The penguin level file "PFJsonConfig.Json": the best stars of each of the 15 levels. Made with one
/// star per level when missing; written whole and atomically (a kill never leaves half a file).
class PFJsonConfig : public Singleton<PFJsonConfig> {
    ENG_COMPONENT(PFJsonConfig)
    static constexpr int kLevelCount = 15;
    static constexpr const char* kFileName = "/PFJsonConfig.Json";

    /// Desktop run. The file lives in the per-user data folder either way: the application's own
    /// folder may be read-only on the desktop too.
    bool IsComputer = false;
    /// Full path of the level file.
    std::string _path;
    /// The text last read from the file.
    std::string _pathJson;
    /// The record loaded by the last star update.
    PFJson _pFJson;

    static void Reflect(eng::TypeBuilder<PFJsonConfig>& b);
    void Awake() override;

    /// Creates the level file when there is none, and replaces one that cannot be read or holds fewer
    /// than 15 entries (the damaged file is kept beside it as "PFJsonConfig.Json.bad").
    void InitJson();
    /// The whole file parsed; absent when there is no file or it cannot be parsed.
    std::optional<PFJson> LoadJson();
    /// Stores star for level unless it is lower than the stored count; a level the file does not hold
    /// changes nothing.
    void SetJson(int level, int star);
    /// Writes the record (UTF-8 with the byte-order mark); false when the write failed.
    bool SaveJson(const PFJson& pFJson);
    /// Stars stored for level, 1 when the file has no entry for it.
    int StarOf(int level);
};
