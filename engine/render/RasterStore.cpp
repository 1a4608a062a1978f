#include "engine/render/RasterStore.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <unordered_set>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr char kMagic[8] = {'L', 'H', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr const char* kExtension = ".raster";

// What precedes the pixels of a kept raster (native byte order: the file never leaves the device).
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t width, height;       // of the pixels that follow, rows of width * 4 bytes
    uint32_t askedW, askedH;      // the size asked for (a picture keeps its aspect ratio inside it)
    uint32_t opaque;              // 1: every pixel is opaque
    uint32_t unused;
    uint64_t source;              // hash of the picture's text
    uint64_t pixels;              // hash of the pixels
};

bool SideOk(long long v) { return v >= 1 && v <= RasterStore::kMaxSide; }

} // namespace

RasterStore::RasterStore(std::filesystem::path dir) : m_dir(std::move(dir)) {}

uint64_t RasterStore::Hash(const void* data, size_t bytes, uint64_t seed) {
    // Four lanes of 64-bit multiply-xor over whole words, then the tail byte by byte: a few hundred
    // MB a second, enough to check a screen of pixels in a millisecond or two.
    constexpr uint64_t kPrime = 0x100000001b3ull, kMix = 0x9E3779B97F4A7C15ull;
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lane[4] = {seed ^ 0xcbf29ce484222325ull, seed + kMix, seed ^ kMix, seed - kMix};
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * kPrime;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = bytes * kMix;
    for (uint64_t l : lane) h = (h ^ l) * kPrime, h ^= h >> 31;
    for (; i < bytes; ++i) h = (h ^ p[i]) * kPrime;
    return h ^ (h >> 33);
}

std::filesystem::path RasterStore::FileOf(uint64_t source, int width, int height) const {
    const uint32_t key[4] = {kFormat, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0};
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Hash(key, sizeof key, source)));
    return m_dir / (std::string(name) + kExtension);
}

RasterStore::Kept RasterStore::Load(uint64_t source, int width, int height) const {
    Kept kept;
    if (!SideOk(width) || !SideOk(height)) return kept;
    const std::filesystem::path file = FileOf(source, width, height);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return kept;
    Header h{};
    bool ok = std::fread(&h, sizeof h, 1, in) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
              h.format == kFormat && h.source == source && h.askedW == static_cast<uint32_t>(width) &&
              h.askedH == static_cast<uint32_t>(height) && SideOk(h.width) && SideOk(h.height) &&
              h.width <= h.askedW && h.height <= h.askedH && h.opaque <= 1;
    std::error_code ec;
    const size_t bytes = ok ? static_cast<size_t>(h.width) * 4 * h.height : 0;
    ok = ok && std::filesystem::file_size(file, ec) == sizeof h + bytes && !ec;
    // Read straight into the surface's memory, not into memory cleared first (SDL clears a new surface).
    void* pixels = ok ? SDL_malloc(bytes) : nullptr;
    ok = pixels && std::fread(pixels, bytes, 1, in) == 1 && Hash(pixels, bytes) == h.pixels;
    std::fclose(in);
    if (ok) kept.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                                              static_cast<int>(h.width) * 4, SDL_PIXELFORMAT_ARGB8888);
    if (kept.surface) {
        kept.surface->flags &= ~SDL_PREALLOC; // the surface frees the pixels (with SDL_free)
        kept.opaque = h.opaque == 1;
    } else {
        SDL_free(pixels);
        kept.damaged = true;
    }
    return kept;
}

bool RasterStore::Save(uint64_t source, int width, int height, const SDL_Surface& surface, bool opaque) {
    if (!SideOk(width) || !SideOk(height) || !SideOk(surface.w) || !SideOk(surface.h) ||
        surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w > width || surface.h > height)
        return false;
    const size_t rowBytes = static_cast<size_t>(surface.w) * 4;
    const auto* rows = static_cast<const unsigned char*>(surface.pixels);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.width = static_cast<uint32_t>(surface.w);
    h.height = static_cast<uint32_t>(surface.h);
    h.askedW = static_cast<uint32_t>(width);
    h.askedH = static_cast<uint32_t>(height);
    h.opaque = opaque ? 1 : 0;
    h.source = source;
    if (static_cast<size_t>(surface.pitch) == rowBytes) h.pixels = Hash(rows, rowBytes * surface.h);
    else
        for (int y = 0; y < surface.h; ++y) h.pixels = Hash(rows + static_cast<size_t>(y) * surface.pitch, rowBytes, h.pixels);

    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    const std::filesystem::path file = FileOf(source, width, height);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    bool ok = false;
    if (std::FILE* out = std::fopen(tmp.c_str(), "wb")) {
        ok = std::fwrite(&h, sizeof h, 1, out) == 1;
        for (int y = 0; y < surface.h && ok; ++y) ok = std::fwrite(rows + static_cast<size_t>(y) * surface.pitch, rowBytes, 1, out) == 1;
        ok = std::fclose(out) == 0 && ok;
    }
    if (ok) {
        std::filesystem::rename(tmp, file, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        if (!m_warned) Log::Warning("cannot keep rasters in " + m_dir.string() + "; the next start makes them again");
        m_warned = true;
    }
    return ok;
}

void RasterStore::KeepOnly(const std::vector<std::tuple<uint64_t, int, int>>& rasters) {
    std::unordered_set<std::string> keep;
    for (const auto& [source, w, h] : rasters) keep.insert(FileOf(source, w, h).filename().string());
    std::error_code ec;
    std::vector<std::filesystem::path> gone;
    for (std::filesystem::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        const std::string name = p.filename().string();
        // Only this store's own files: a raster or a write left half done.
        const bool ours = p.extension() == kExtension || (p.extension() == ".tmp" && p.stem().extension() == kExtension);
        if (ours && !keep.count(name)) gone.push_back(p);
    }
    for (const auto& p : gone) std::filesystem::remove(p, ec);
}

} // namespace eng
