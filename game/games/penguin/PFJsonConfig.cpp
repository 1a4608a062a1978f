/*
 * Keeps the best stars per level in one file in the user data folder. Awake sets the path and
 * makes sure a usable file exists, so it must run before the other methods. Each query or update
 * reads the file again through LoadJson instead of relying on a cached record. SetJson changes one
 * entry and writes the whole record back.
 */
#include "game/games/penguin/PFJsonConfig.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/DataFolders.h"
#include "engine/io/JsonFile.h"

ENG_REGISTER(PFJsonConfig);

namespace fs = std::filesystem;

void PFJsonConfig::Reflect(eng::TypeBuilder<PFJsonConfig>& b) {
    b.Field("IsComputer", &PFJsonConfig::IsComputer)
        .Field("_path", &PFJsonConfig::_path)
        .Field("_pathJson", &PFJsonConfig::_pathJson)
        .Field("_pFJson", &PFJsonConfig::_pFJson);
}

void PFJsonConfig::Awake() {
    // The file name begins with its own slash, so plain joining gives a full path.
    _path = eng::DataFolders::UserData().string() + kFileName;
    InitJson();
    const auto loaded = LoadJson();
    eng::Log::Info(std::to_string(loaded ? loaded->PFDatas.size() : 0));
}

void PFJsonConfig::InitJson() {
    std::error_code ec;
    if (fs::exists(_path, ec)) {
        const auto loaded = LoadJson();
        // A file with 15 or more entries is kept as it is; one with 14 is set aside and replaced.
        if (loaded && loaded->PFDatas.size() >= static_cast<size_t>(kLevelCount)) return;
        const std::string aside = _path + ".bad";
        // A failed rename is only logged; the fresh file is written to _path either way.
        fs::rename(_path, aside, ec);
        eng::Log::Warning("关卡数据损坏, 另存为 " + aside + (ec ? " (失败: " + ec.message() + ")" : ""));
    }
    PFJson fresh;
    for (int i = 0; i < kLevelCount; ++i) fresh.PFDatas.push_back({i, 1});
    eng::Log::Info("初始化数据");
    SaveJson(fresh);
}

std::optional<PFJson> PFJsonConfig::LoadJson() {
    std::ifstream in(_path, std::ios::binary);
    if (!in) return std::nullopt;
    _pathJson.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return PFJson::FromText(_pathJson);
}

void PFJsonConfig::SetJson(int level, int star) {
    auto loaded = LoadJson();
    if (!loaded || level < 0 || static_cast<size_t>(level) >= loaded->PFDatas.size()) {
        eng::Log::Info("没有关卡数据: " + std::to_string(level));
        return;
    }
    // The member takes over the loaded record before the stars are compared, so it is refreshed
    // even when nothing is saved.
    _pFJson = std::move(*loaded);
    PFData& entry = _pFJson.PFDatas[static_cast<size_t>(level)];
    // With 2 stars stored, a result of 1 ends here, while 2 or 3 is written.
    if (star < entry.Star) return;
    entry.Star = star;
    SaveJson(_pFJson);
}

bool PFJsonConfig::SaveJson(const PFJson& pFJson) {
    if (!eng::JsonFile::WriteText(_path, "\xEF\xBB\xBF" + pFJson.ToText())) return false;
    eng::Log::Info("数据保存成功");
    return true;
}

int PFJsonConfig::StarOf(int level) {
    const auto loaded = LoadJson();
    if (!loaded || level < 0 || static_cast<size_t>(level) >= loaded->PFDatas.size()) return 1;
    const int star = loaded->PFDatas[static_cast<size_t>(level)].Star;
    // Keeps the result within 1 to 3 whatever the file holds: a damaged entry read as 0 gives 1,
    // and 7 gives 3.
    return star < 1 ? 1 : (star > 3 ? 3 : star);
}
