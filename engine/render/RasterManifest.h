#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eng {

/// The picture rasters each scene's first drawn frame had to make, per output size: the next time the
/// scene is entered (later in the run, or in a later run) they are made in the background while the
/// loading screen before it shows, so its first frame finds them ready instead of rasterising them.
///
/// Only a hint: a raster it lists that the scene no longer draws costs a little memory once; one it
/// misses is made by the first frame as before. Kept in a file of the user's data folder
/// ("cache/first-frames.json"); a missing, damaged or foreign file reads as empty, and every entry is
/// checked where it enters (a file the scene names, a size within the raster limit).
class RasterManifest {
public:
    struct Raster {
        std::string file; // as the sprite names it (Sprite::File)
        int width = 0;    // pixels
        int height = 0;
        bool operator==(const Raster&) const = default;
    };
    /// Rasters kept for one scene and output size at most; the oldest give way.
    static constexpr size_t kMaxPerScene = 512;
    /// Scenes and output sizes kept at most; the least recently entered give way.
    static constexpr size_t kMaxScenes = 64;
    /// Longest side of a raster the manifest accepts (as the renderer's largest).
    static constexpr int kMaxSide = 8192;
    /// Largest file read, in bytes.
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    /// Reads the file. A missing file reads as empty; a damaged one too, with a log line. Later Saves
    /// write to this file. Files are kept relative to base when they lie inside it (the game's assets
    /// folder, so the file holds when the game moves, and one made on one machine serves another);
    /// without a base, relative entries are left out.
    void Load(const std::filesystem::path& file, const std::filesystem::path& base = {});
    /// Writes the manifest to the file loaded from when something was added since (all or nothing,
    /// not synced: a cache); true when there was nothing to write or the write succeeded. Logged on
    /// failure.
    bool Save();
    /// True when entries were added since the last Load or Save.
    bool Dirty() const { return m_dirty; }

    /// The rasters recorded for the scene at this output size (empty when none).
    const std::vector<Raster>& Find(const std::string& scene, int outputWidth, int outputHeight) const;
    /// Adds rasters the scene's first frame made (those already listed are kept once); marks the scene
    /// as the most recently entered.
    void Add(const std::string& scene, int outputWidth, int outputHeight, const std::vector<Raster>& rasters);

private:
    static std::string Key(const std::string& scene, int w, int h);
    struct Scene {
        std::vector<Raster> rasters;
        long long entered = 0; // order of the last Add, for giving way
    };
    std::filesystem::path m_file;
    std::filesystem::path m_base;
    std::map<std::string, Scene> m_scenes;
    long long m_adds = 0;
    bool m_dirty = false;
};

} // namespace eng
