/*
 * Maps a scene and output size to a list of rasters, filled from a JSON file by Load and during
 * the run by Add, and written back by Save. Load comes first: it sets the file Save writes to and
 * the base against which paths are resolved on reading and shortened on writing. A shared counter
 * stamps scenes as they are loaded or added to, and the lowest stamp gives way when the map is
 * full.
 */
#include "engine/render/RasterManifest.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kVersion = 1;

// Find returns a reference, so a miss needs an empty list that outlives the call.
const std::vector<RasterManifest::Raster> kNone;

// Checked as long long, before Load narrows the value to int: 4294967297 is refused instead of
// wrapping to 1.
bool SizeOk(const nlohmann::json& v) {
    return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= RasterManifest::kMaxSide;
}

} // namespace

std::string RasterManifest::Key(const std::string& scene, int w, int h) {
    return scene + "@" + std::to_string(w) + "x" + std::to_string(h);
}

void RasterManifest::Load(const std::filesystem::path& file, const std::filesystem::path& base) {
    m_file = file;
    m_base = base.empty() ? base : std::filesystem::absolute(base).lexically_normal();
    // Reset ahead of the checks, so each early return below leaves an empty manifest with nothing
    // to save, yet with its file already set for a later Save.
    m_scenes.clear();
    m_adds = 0;
    m_dirty = false;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > kMaxFileBytes) {
        Log::Warning("first-frame rasters: " + file.string() + " is unreadable or too large; starting afresh");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    const auto doc = JsonReader::Parse(text, why);
    if (!doc || !doc->is_object() || doc->value("version", 0) != kVersion || !doc->contains("scenes") ||
        !(*doc)["scenes"].is_object()) {
        Log::Warning("first-frame rasters: " + file.string() + " is not a manifest of this version; starting afresh");
        return;
    }
    for (const auto& [key, list] : (*doc)["scenes"].items()) {
        if (!list.is_array() || m_scenes.size() >= kMaxScenes) continue;
        Scene scene;
        for (const auto& r : list) {
            if (scene.rasters.size() >= kMaxPerScene) break;
            if (!r.is_array() || r.size() != 3 || !r[0].is_string() || !SizeOk(r[1]) || !SizeOk(r[2])) continue;
            Raster raster{r[0].get<std::string>(), r[1].get<int>(), r[2].get<int>()};
            if (raster.file.empty()) continue;
            if (const std::filesystem::path p(raster.file); p.is_relative()) {
                if (m_base.empty()) continue;
                raster.file = (m_base / p).lexically_normal().string();
            }
            if (std::find(scene.rasters.begin(), scene.rasters.end(), raster) == scene.rasters.end())
                scene.rasters.push_back(std::move(raster));
        }
        // The file holds no recency, so loaded scenes are stamped in key order; a later Add ranks
        // above them all.
        scene.entered = ++m_adds;
        m_scenes[key] = std::move(scene);
    }
}

bool RasterManifest::Save() {
    if (!m_dirty || m_file.empty()) return true;
    nlohmann::json scenes = nlohmann::json::object();
    for (const auto& [key, scene] : m_scenes) {
        nlohmann::json list = nlohmann::json::array();
        for (const Raster& r : scene.rasters) {
            std::string name = r.file;
            if (!m_base.empty()) {
                const std::filesystem::path rel = std::filesystem::path(r.file).lexically_relative(m_base);
                // A leading ".." means the file lies outside the base, and its name stays as it
                // is. With base /game/assets, /game/assets/ui/a.svg is written as ui/a.svg, while
                // /home/a.svg is kept whole.
                if (!rel.empty() && *rel.begin() != "..") name = rel.generic_string();
            }
            list.push_back({name, r.width, r.height});
        }
        scenes[key] = std::move(list);
    }
    // A cache: written whole and renamed into place, but not synced to the disk (a sync can take tens of
    // milliseconds, and a file lost to a power cut is only a slower first frame next time).
    const nlohmann::json doc = {{"version", kVersion}, {"scenes", std::move(scenes)}};
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    const std::filesystem::path tmp = m_file.string() + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Flushed by hand because the stream's destructor would report no error, and a short file
        // must not be renamed over the good one.
        if (!out.flush()) {
            Log::Warning("first-frame rasters: cannot write " + tmp.string());
            return false;
        }
    }
    std::filesystem::rename(tmp, m_file, ec);
    if (ec) {
        Log::Warning("first-frame rasters: cannot replace " + m_file.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    // Cleared only after the rename; the failures above leave it set, so the next Save tries
    // again.
    m_dirty = false;
    return true;
}

// The list belongs to the manifest: a later Add may change it or drop its scene, and Load discards
// it, so copy it to keep it longer.
const std::vector<RasterManifest::Raster>& RasterManifest::Find(const std::string& scene, int outputWidth,
                                                                int outputHeight) const {
    const auto it = m_scenes.find(Key(scene, outputWidth, outputHeight));
    return it == m_scenes.end() ? kNone : it->second.rasters;
}

void RasterManifest::Add(const std::string& scene, int outputWidth, int outputHeight, const std::vector<Raster>& rasters) {
    if (rasters.empty()) return;
    const std::string key = Key(scene, outputWidth, outputHeight);
    // Only a new key needs room: with 64 held, the lowest stamp goes and the count is 64 again
    // after the insertion.
    if (!m_scenes.count(key) && m_scenes.size() >= kMaxScenes) {
        const auto oldest = std::min_element(m_scenes.begin(), m_scenes.end(),
                                             [](const auto& a, const auto& b) { return a.second.entered < b.second.entered; });
        m_scenes.erase(oldest);
    }
    Scene& s = m_scenes[key];
    s.entered = ++m_adds;
    for (const Raster& r : rasters) {
        if (r.file.empty() || r.width < 1 || r.height < 1 || r.width > kMaxSide || r.height > kMaxSide) continue;
        if (std::find(s.rasters.begin(), s.rasters.end(), r) != s.rasters.end()) continue;
        s.rasters.push_back(r);
        // Set only for a raster not yet listed; a fresh stamp alone needs no write, as stamps are
        // not saved.
        m_dirty = true;
    }
    // New rasters were appended, so the front holds the oldest: 500 listed plus 30 new make 530,
    // and the first 18 go.
    if (s.rasters.size() > kMaxPerScene) {
        s.rasters.erase(s.rasters.begin(), s.rasters.begin() + static_cast<std::ptrdiff_t>(s.rasters.size() - kMaxPerScene));
    }
}

} // namespace eng
