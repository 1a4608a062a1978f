#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Surface;

namespace eng {

/// Picture rasters kept on disk from one run to the next. The first frame of a run (the game's first
/// screen, with no loading screen before it to make them ahead) writes its rasters here, and the next
/// start reads them back instead of rasterising them again.
///
/// A cache in the user's data folder, so every file is checked before it is used: its header, its
/// size and a checksum of its pixels; a damaged or foreign one is left out (and made again). A raster
/// is named by a hash of the picture's text, the size asked for and the raster format, so an edited
/// picture, another size or another format never finds a stale one.
class RasterStore {
public:
    /// Rasters are kept in dir (made when the first one is written).
    explicit RasterStore(std::filesystem::path dir);

    /// Most bytes of pixels kept; a larger first frame keeps its largest rasters (the costliest to make).
    static constexpr size_t kMaxBytes = 32u << 20;
    /// Longest side of a raster kept (as the renderer's largest).
    static constexpr int kMaxSide = 8192;
    /// Bump when the pictures' rasters change (the rasteriser, its conversion): older files then never match.
    static constexpr uint32_t kFormat = 1;

    /// A hash of bytes (picture texts, pixels); 64 bits, the same on every run and machine.
    static uint64_t Hash(const void* data, size_t bytes, uint64_t seed = 0);

    struct Kept {
        SDL_Surface* surface = nullptr; // ARGB8888, the caller's to free; nullptr: none kept, or damaged
        bool damaged = false;           // a file was there but unusable
        bool opaque = false;            // as saved: every pixel is opaque
    };
    /// The kept raster of the picture whose text hashes to source, asked for at width x height. Safe on
    /// any thread; logs nothing.
    Kept Load(uint64_t source, int width, int height) const;
    /// Keeps surface (ARGB8888) as the raster of source at width x height, with whether every pixel of it
    /// is opaque: written whole and renamed into place, not synced (a cache). False, logged once, when it
    /// cannot be written. Main thread.
    bool Save(uint64_t source, int width, int height, const SDL_Surface& surface, bool opaque);
    /// Removes every kept raster but these (source, width, height), so the folder holds one first frame.
    void KeepOnly(const std::vector<std::tuple<uint64_t, int, int>>& rasters);

    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path FileOf(uint64_t source, int width, int height) const;
    std::filesystem::path m_dir;
    bool m_warned = false;
};

} // namespace eng
