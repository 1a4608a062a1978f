#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/PlatformThreads.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/RasterStore.h"
#include "engine/render/SvgPicture.h"

namespace eng {
namespace {

bool IsSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

std::string Key(const std::filesystem::path& file, int w, int h) {
    return file.string() + '\n' + std::to_string(w) + 'x' + std::to_string(h);
}

// The file and size of a key made by Key; false for other keys (generated art).
bool SplitKey(const std::string& key, std::string& file, int& w, int& h) {
    const size_t nl = key.rfind('\n');
    if (nl == std::string::npos) return false;
    if (std::sscanf(key.c_str() + nl + 1, "%dx%d", &w, &h) != 2) return false;
    file.assign(key, 0, nl);
    return true;
}

// "120", "120px", "120.5" -> 120.5; units other than px (or none) are not supported and give 0.
float ParseLength(const char* s) {
    if (!s || !*s) return 0;
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end && *end && std::strcmp(end, "px") != 0) return 0;
    return v;
}

SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    if (s->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(s) && !(s->flags & SDL_PREALLOC)) {
        // The SVG rasteriser's format: red and blue are swapped where the pixels are and the pixels
        // change hands to an ARGB surface, so a large raster is never held twice while converting.
        SDL_Surface* c = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, SDL_PIXELFORMAT_ARGB8888);
        if (c) {
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    const Uint32 p = row[x];
                    row[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
                }
            }
            // c now owns the pixels and frees them the way s would have.
            c->flags = (c->flags & ~SDL_PREALLOC) | (s->flags & SDL_SIMD_ALIGNED);
            s->pixels = nullptr;
            SDL_FreeSurface(s);
            return c;
        }
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// True when no pixel of the surface lets anything through: no alpha channel, or every alpha 255.
bool FullyOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xFF000000u) != 0xFF000000u) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

SDL_Surface* RasteriseSvg(const SvgPicture& picture, int width, int height, int threads = 1,
                          const std::atomic<bool>* stop = nullptr) {
    return ToArgb(picture.Rasterise(width, height, threads, stop));
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::weak_ptr<void> alive) : m_renderer(renderer), m_alive(std::move(alive)) {
    SDL_RendererInfo info{};
    m_software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
    if (m_worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_quit = true; // a raster being made is given up
            m_queue.clear();
        }
        m_wake.notify_all();
        m_worker.join();
    }
    for (Job& j : m_done)
        if (j.made) SDL_FreeSurface(j.made);
    for (SDL_Surface* s : m_toFree) SDL_FreeSurface(s);
    m_entries.clear();
    m_sizes.clear();
    for (auto& [file, src] : m_sources)
        if (src.image) SDL_FreeSurface(src.image);
}

void TextureCache::NaturalSize(const std::filesystem::path& file, int& width, int& height) {
    width = height = 0;
    if (IsSvg(file)) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) return;
        pugi::xml_node svg = doc.child("svg");
        float w = ParseLength(svg.attribute("width").value());
        float h = ParseLength(svg.attribute("height").value());
        if (w <= 0 || h <= 0) {
            float x, y, vw = 0, vh = 0;
            if (std::sscanf(svg.attribute("viewBox").value(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &x, &y, &vw, &vh) == 4) {
                w = vw;
                h = vh;
            }
        }
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
        return;
    }
    // PNG: the IHDR chunk follows the 8-byte signature; width and height are big-endian at 16 and 20.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kSig, 8) != 0) return;
    auto be32 = [&](int o) { return (head[o] << 24) | (head[o + 1] << 16) | (head[o + 2] << 8) | head[o + 3]; };
    width = be32(16);
    height = be32(20);
}

TextureCache::Source& TextureCache::LoadSource(const std::filesystem::path& file) {
    auto it = m_sources.find(file.string());
    if (it != m_sources.end()) return it->second;
    Source& src = m_sources[file.string()];
    if (IsSvg(file)) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Parsed once: every size of the picture is rasterised from the same parse.
        src.textHash = RasterStore::Hash(text.data(), text.size());
        if (!text.empty()) src.svg = SvgPicture::Parse(std::move(text));
        src.failed = src.svg == nullptr;
    } else {
        src.image = ToArgb(IMG_Load(file.c_str()));
        src.failed = src.image == nullptr;
    }
    if (src.failed && src.image == nullptr && IsSvg(file))
        Log::Error("cannot read image " + file.string() + ": not an SVG picture");
    else if (src.failed) Log::Error("cannot read image " + file.string() + ": " + SDL_GetError());
    return src;
}

const Texture* TextureCache::Store(const std::string& key, SDL_Surface* surface, std::optional<bool> opaque) {
    if (surface) Evict(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4);
    Entry& e = m_entries[key];
    e.lastUsed = m_frame;
    if (!surface) return nullptr;
    const bool fresh = !e.texture;
    e.texture = Adopt(surface, opaque);
    if (e.texture) {
        m_bytes += e.texture->Bytes();
        std::string file;
        int w = 0, h = 0;
        if (fresh && SplitKey(key, file, w, h)) m_sizes[file].emplace_back(w, h);
    }
    return e.texture.get();
}

std::unique_ptr<Texture> TextureCache::Adopt(SDL_Surface* surface, std::optional<bool> opaque) {
    if (!surface) return nullptr;
    // Only large pictures keep their own pixels: copying them is what costs a frame, and the many small
    // ones (labels, icons, turned limbs) took more memory so than in SDL's textures (a round of the
    // game peaked 5 MB higher; with large ones alone, 3 MB lower than copying everything).
    const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    if (bytes >= kOwnPixelsBytes && m_software && m_renderer && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        !SDL_MUSTLOCK(surface) && !(surface->flags & SDL_PREALLOC)) {
        const bool o = opaque ? *opaque : FullyOpaque(surface);
        return std::make_unique<Texture>(surface, m_renderer, m_alive, o);
    }
    std::unique_ptr<Texture> t = FromSurface(surface, opaque);
    SDL_FreeSurface(surface);
    return t;
}

std::unique_ptr<Texture> TextureCache::FromSurface(SDL_Surface* surface, std::optional<bool> opaque) {
    if (!surface || !m_renderer) return nullptr;
    SDL_Texture* t = nullptr;
    bool streaming = false;
    if (m_software) {
        // On a software renderer the same memory, but readable: plain blits are then drawn straight
        // into the target (RenderContext), several times faster than SDL's per-pixel loop.
        SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? surface
                                : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
        if (t && SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        if (argb && argb != surface) SDL_FreeSurface(argb);
        streaming = t != nullptr;
    }
    if (!t) t = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (!t) {
        Log::Error(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear); // smooth edges when rotated or stretched
    return std::make_unique<Texture>(t, surface->w, surface->h, m_alive, opaque ? *opaque : FullyOpaque(surface), streaming);
}

const Texture* TextureCache::Get(const std::filesystem::path& file, int width, int height) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    const std::string key = Key(file, width, height);
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        Use(it->second);
        return it->second.texture.get();
    }
    Source& src = LoadSource(file);
    if (src.failed) return Store(key, nullptr);
    if (m_collecting && src.svg) {
        if (std::none_of(m_collected.begin(), m_collected.end(), [&](const Job& j) { return j.key == key; }))
        {
            Job job{key, file.string(), src.svg, width, height, nullptr};
            job.source = src.textHash;
            m_collected.push_back(std::move(job));
        }
        return nullptr;
    }
    SDL_Surface* made = nullptr;
    if (src.svg) {
        made = RasteriseSvg(*src.svg, width, height);
    } else if (src.image->w == width && src.image->h == height) {
        made = SDL_DuplicateSurface(src.image);
    } else {
        made = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (made && SDL_SoftStretchLinear(src.image, nullptr, made, nullptr) != 0) {
            SDL_FreeSurface(made);
            made = nullptr;
        }
    }
    if (!made) Log::Error("cannot rasterise " + file.string() + ": " + SDL_GetError());
    ++m_rasterisations;
    return Store(key, made);
}

const Texture* TextureCache::GetSoon(const std::filesystem::path& file, int width, int height) {
    if (m_wait || m_collecting) return Get(file, width, height);
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    std::string key = Key(file, width, height);
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        Use(it->second);
        return it->second.texture.get();
    }
    if (m_pending.count(key)) return nullptr;
    Source& src = LoadSource(file);
    if (!src.svg) return Get(file, width, height);
    if (!kPlatformThreads) return Get(file, width, height);
    if (!m_worker.joinable()) m_worker = std::thread([this] { Work(); });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A size not started yet gives way to a newer size of the same file: only the latest counts.
        const std::string name = file.string();
        for (auto q = m_queue.begin(); q != m_queue.end();)
            if (q->file == name && !q->prefetch) {
                m_pending.erase(q->key);
                q = m_queue.erase(q);
            } else ++q;
        m_queue.push_back(Job{key, name, src.svg, width, height, nullptr});
    }
    m_pending.insert(std::move(key));
    m_wake.notify_one();
    return nullptr;
}

const Texture* TextureCache::Find(const std::filesystem::path& file, int width, int height) {
    auto it = m_entries.find(Key(file, std::clamp(width, 1, 8192), std::clamp(height, 1, 8192)));
    if (it == m_entries.end()) return nullptr;
    Use(it->second);
    return it->second.texture.get();
}

bool TextureCache::SureOpaque(const std::filesystem::path& file, int width, int height, int& w, int& h) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    const Source& src = LoadSource(file);
    if (!src.svg) return false;
    src.svg->RasterSize(width, height, w, h);
    return src.svg->OpaqueAt(width, height);
}

std::vector<std::tuple<std::string, int, int>> TextureCache::CollectedRasters() const {
    std::vector<std::tuple<std::string, int, int>> out;
    out.reserve(m_collected.size());
    for (const Job& j : m_collected) out.emplace_back(j.file, j.width, j.height);
    return out;
}

bool TextureCache::Prefetch(const std::filesystem::path& file, int width, int height) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    std::string key = Key(file, width, height);
    if (m_entries.count(key) || m_pending.count(key)) return true;
    // Held rasters may take the cache over its budget; no more than half of it is made ahead.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (m_prefetchBytes + bytes > m_budget / 2) return false;
    Source& src = LoadSource(file);
    if (!src.svg) return false;
    m_prefetchBytes += bytes;
    if (!kPlatformThreads) return Get(file, width, height) != nullptr; // the loading screen's frame makes it
    if (!m_worker.joinable()) m_worker = std::thread([this] { Work(); });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Job job{key, file.string(), src.svg, width, height, nullptr};
        job.prefetch = true;
        m_queue.push_back(std::move(job));
    }
    m_pending.insert(std::move(key));
    m_wake.notify_one();
    return true;
}

void TextureCache::ReleaseHeld() {
    for (auto& [key, e] : m_entries) e.held = false;
    m_prefetchBytes = 0;
}

void TextureCache::RasteriseCollected(int threads, RasterStore* store) {
    m_collecting = false;
    std::vector<Job> jobs;
    jobs.swap(m_collected);
    if (jobs.empty()) return;
    // Largest first, so the threads finish together. The helpers make rasters; this thread makes them
    // too and stores each finished one at once, so only a few are held besides their textures.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.width * a.height > b.width * b.height; });
    if (store) {
        // The largest rasters up to the store's limit are kept there: read from it when they are
        // there, else made and written to it as they are stored.
        std::vector<std::tuple<uint64_t, int, int>> kept;
        size_t bytes = 0;
        for (Job& j : jobs) {
            const size_t b = static_cast<size_t>(j.width) * static_cast<size_t>(j.height) * 4;
            if (bytes + b > RasterStore::kMaxBytes) continue;
            bytes += b;
            j.kept = true;
            kept.emplace_back(j.source, j.width, j.height);
        }
        store->KeepOnly(kept);
    }
    // Threads for the largest raster: those the rest would leave idle while it is made.
    size_t rest = 0;
    for (size_t k = 1; k < jobs.size(); ++k) rest += static_cast<size_t>(jobs[k].width) * static_cast<size_t>(jobs[k].height);
    const size_t largest = static_cast<size_t>(jobs[0].width) * static_cast<size_t>(jobs[0].height);
    const int bandThreads = largest > rest ? std::max(1, threads) : 1;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<size_t> ready;
    auto make = [&](size_t i) {
        Job& j = jobs[i];
        if (j.kept) {
            const RasterStore::Kept k = store->Load(j.source, j.width, j.height);
            j.made = k.surface;
            j.damaged = k.damaged;
            j.opaque = k.opaque;
        }
        j.fromStore = j.made != nullptr;
        // The largest raster is made in bands on the threads the others leave free, so one background
        // does not keep the frame waiting while the other threads have nothing left to do.
        if (!j.made) j.made = RasteriseSvg(*j.svg, j.width, j.height, i == 0 && kPlatformThreads ? bandThreads : 1);
        std::lock_guard<std::mutex> lock(mutex);
        ready.push_back(i);
        finished.notify_one();
    };
    std::vector<std::thread> helpers;
    const int n = kPlatformThreads ? std::clamp(threads, 1, static_cast<int>(jobs.size())) : 1;
    for (int t = 1; t < n; ++t)
        helpers.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < jobs.size();) make(i);
        });
    for (size_t stored = 0; stored < jobs.size();) {
        std::vector<size_t> now;
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (ready.empty() && next.load() >= jobs.size()) finished.wait(lock, [&] { return !ready.empty(); });
            now.swap(ready);
        }
        if (now.empty()) {
            if (size_t i = next.fetch_add(1); i < jobs.size()) make(i);
            continue;
        }
        for (size_t i : now) {
            Job& j = jobs[i];
            ++stored;
            if (m_entries.count(j.key)) {
                if (j.made) SDL_FreeSurface(j.made);
                continue;
            }
            if (j.damaged) Log::Warning("the kept raster of " + j.file + " was damaged; made again");
            if (!j.made) Log::Error("cannot rasterise " + j.file);
            if (!j.fromStore) ++m_rasterisations;
            std::optional<bool> opaque;
            if (j.fromStore) opaque = j.opaque;
            else if (j.made && j.kept) {
                opaque = FullyOpaque(j.made);
                store->Save(j.source, j.width, j.height, *j.made, *opaque);
            }
            Store(j.key, j.made, opaque);
        }
    }
    for (std::thread& t : helpers) t.join();
}

void TextureCache::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Finished rasters wait for the next frame to be stored; past a few MB of them the thread
        // waits until they are, so a zoom of many pictures never holds more than that in flight.
        m_wake.wait(lock, [this] { return m_stop || !m_toFree.empty() || (!m_queue.empty() && m_doneBytes < kDoneBytes); });
        if (m_stop) return;
        if (!m_toFree.empty()) {
            // Dropped rasters are given back here: unmapping megabytes costs a frame a millisecond.
            std::vector<SDL_Surface*> pixels;
            pixels.swap(m_toFree);
            lock.unlock();
            for (SDL_Surface* s : pixels) SDL_FreeSurface(s);
            lock.lock();
            continue;
        }
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        job.made = RasteriseSvg(*job.svg, job.width, job.height, 1, &m_quit);
        // Looked over here, not when the frame stores it (a background is megabytes of pixels).
        if (job.made) {
            job.opaque = FullyOpaque(job.made);
            job.opaqueKnown = true;
        }
        lock.lock();
        if (m_stop) {
            if (job.made) SDL_FreeSurface(job.made);
            return;
        }
        if (job.made) m_doneBytes += static_cast<size_t>(job.made->pitch) * static_cast<size_t>(job.made->h);
        m_done.push_back(std::move(job));
    }
}

void TextureCache::StoreFinished() {
    std::vector<Job> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        done.swap(m_done);
    }
    for (Job& j : done) {
        m_pending.erase(j.key);
        if (m_entries.count(j.key)) {
            // Made meanwhile by a Get that could not wait.
            if (j.made) SDL_FreeSurface(j.made);
            continue;
        }
        if (!j.made) Log::Error("cannot rasterise " + j.file);
        ++m_rasterisations;
        if (Store(j.key, j.made, j.opaqueKnown ? std::optional<bool>(j.opaque) : std::nullopt) && j.prefetch) {
            // Made for a scene still to come: kept from eviction until it is drawn or let go.
            Entry& e = m_entries[j.key];
            e.held = true;
        }
    }
    {
        // Stored (copied into textures and freed): the thread may go on.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_doneBytes = 0;
    }
    m_wake.notify_one();
}

const Texture* TextureCache::GetNatural(const std::filesystem::path& file) {
    int w = 0, h = 0;
    NaturalSize(file, w, h);
    if (w <= 0 || h <= 0) {
        Source& src = LoadSource(file);
        if (src.image) {
            w = src.image->w;
            h = src.image->h;
        }
    }
    if (w <= 0 || h <= 0) w = h = 64;
    return Get(file, w, h);
}

const Texture* TextureCache::GetGenerated(const std::string& key, const std::function<SDL_Surface*()>& make) {
    const std::string k = "generated:" + key;
    auto it = m_entries.find(k);
    if (it != m_entries.end()) {
        it->second.lastUsed = m_frame;
        return it->second.texture.get();
    }
    return Store(k, make());
}

const Texture* TextureCache::Rotated(const Texture& source, int srcX, int srcY, int srcW, int srcH, int w, int h, double angle,
                                     bool mirrored) {
    SDL_Texture* src = source.Sdl();
    if (!src || !m_renderer) return nullptr;
    char key[160];
    std::snprintf(key, sizeof key, "%llu %d %d %d %d %d %d %ld %d", static_cast<unsigned long long>(source.Id()), srcX, srcY,
                  srcW, srcH, w, h, std::lround(angle * 100), mirrored ? 1 : 0);
    auto [it, made] = m_rotated.try_emplace(key);
    Entry& e = it->second;
    const bool seenLastFrame = !made && e.lastUsed >= m_frame - 1;
    e.lastUsed = m_frame;
    if (e.texture || !seenLastFrame) return e.texture.get();
    e.texture = MakeTurned(src, srcX, srcY, srcW, srcH, w, h, angle, mirrored);
    return e.texture.get();
}

const Texture* TextureCache::RotatedKept(const Texture& source, int srcX, int srcY, int srcW, int srcH, int w, int h,
                                         double& angle, bool mirrored) {
    SDL_Texture* src = source.Sdl();
    if (!src || !m_renderer) return nullptr;
    angle = std::round(angle / kTurnStep) * kTurnStep;
    char key[160];
    std::snprintf(key, sizeof key, "kept %llu %d %d %d %d %d %d %ld %d", static_cast<unsigned long long>(source.Id()), srcX, srcY,
                  srcW, srcH, w, h, std::lround(angle * 100), mirrored ? 1 : 0);
    Entry& e = m_rotated[key];
    e.lastUsed = m_frame;
    if (!e.texture) {
        if (m_software && source.Streaming()) e.texture = MakeTurnedFast(source, srcX, srcY, srcW, srcH, w, h, angle, mirrored);
        if (!e.texture) e.texture = MakeTurned(src, srcX, srcY, srcW, srcH, w, h, angle, mirrored);
        e.kept = true;
        if (e.texture) m_keptTurnedBytes += e.texture->Bytes();
    }
    return e.texture.get();
}

std::unique_ptr<Texture> TextureCache::MakeTurned(SDL_Texture* src, int srcX, int srcY, int srcW, int srcH, int w, int h,
                                                  double angle, bool mirrored) {
    // The turned picture's bounding box, drawn once into a texture of its own. Copying without
    // blending keeps the picture's own alpha; the copy is blended when it is drawn.
    int bw = 0, bh = 0;
    TurnedSize(w, h, angle, bw, bh);
    SDL_Texture* target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
    if (!target) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_SetRenderTarget(m_renderer, target);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(src, &mode);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    const SDL_Rect from{srcX, srcY, srcW, srcH};
    const SDL_Rect to{(bw - w) / 2, (bh - h) / 2, w, h};
    SDL_RenderCopyEx(m_renderer, src, &from, &to, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetRenderTarget(m_renderer, previous);
    SDL_SetTextureBlendMode(src, mode);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    return std::make_unique<Texture>(target, bw, bh, m_alive);
}

void TextureCache::TurnedSize(int w, int h, double angle, int& bw, int& bh) {
    const double rad = angle * kDeg2Rad;
    const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    // The padding round the picture is a whole number of pixels on each side.
    bw = std::max(w, static_cast<int>(std::ceil(w * c + h * s))) + 2;
    bh = std::max(h, static_cast<int>(std::ceil(w * s + h * c))) + 2;
    bw += (bw - w) % 2;
    bh += (bh - h) % 2;
}

std::unique_ptr<Texture> TextureCache::MakeTurnedFast(const Texture& source, int srcX, int srcY, int srcW, int srcH, int w, int h,
                                                      double angle, bool mirrored) {
    int pitch = 0;
    const uint32_t* pixels = source.Pixels(pitch);
    if (!pixels || srcX < 0 || srcY < 0 || srcW < 1 || srcH < 1 || srcX + srcW > source.Width() || srcY + srcH > source.Height())
        return nullptr;
    int bw = 0, bh = 0;
    TurnedSize(w, h, angle, bw, bh);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (out->pitch != bw * 4) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    const auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(srcY) * pitch) + srcX;
    pixels::Turn(from, pitch, srcW, srcH, w, h, angle, mirrored, static_cast<uint32_t*>(out->pixels), bw, bh);
    return Adopt(out, false);
}

void TextureCache::BeginFrame() {
    ++m_frame;
    if (!m_pending.empty()) StoreFinished();
    for (auto it = m_rotated.begin(); it != m_rotated.end();) {
        const Entry& e = it->second;
        if (e.lastUsed < m_frame - (e.kept ? kKeepTurnedFrames : 2)) {
            if (e.kept && e.texture) m_keptTurnedBytes -= e.texture->Bytes();
            it = m_rotated.erase(it);
        } else {
            ++it;
        }
    }
    if (m_keptTurnedBytes > kTurnedBudget) {
        // Least recently used kept copies go first, never one drawn this frame or the last.
        std::vector<std::pair<int64_t, std::string>> old;
        for (const auto& [key, e] : m_rotated)
            if (e.kept && e.lastUsed < m_frame - 1) old.emplace_back(e.lastUsed, key);
        std::sort(old.begin(), old.end());
        for (const auto& [used, key] : old) {
            if (m_keptTurnedBytes <= kTurnedBudget) break;
            auto it = m_rotated.find(key);
            if (it->second.texture) m_keptTurnedBytes -= it->second.texture->Bytes();
            m_rotated.erase(it);
        }
    }
    Evict(0);
}

void TextureCache::Evict(size_t incoming) {
    if (m_bytes + incoming <= m_budget) return;
    // Least recently used first; nothing drawn this frame or the last one, nor generated art.
    std::vector<std::pair<int64_t, std::string>> old;
    for (const auto& [key, e] : m_entries)
        if (e.lastUsed < m_frame - 1 && !e.held && key.rfind("generated:", 0) != 0) old.emplace_back(e.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (const auto& [used, key] : old) {
        if (m_bytes + incoming <= m_budget) break;
        auto it = m_entries.find(key);
        if (it->second.texture) {
            m_bytes -= it->second.texture->Bytes();
            if (SDL_Surface* pixels = it->second.texture->TakeSurface()) FreeLater(pixels);
        }
        Forget(key);
        m_entries.erase(it);
    }
}

void TextureCache::FreeLater(SDL_Surface* pixels) {
    if (!m_worker.joinable()) {
        SDL_FreeSurface(pixels);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_toFree.push_back(pixels);
    }
    m_wake.notify_one();
}

void TextureCache::Forget(const std::string& key) {
    std::string file;
    int w = 0, h = 0;
    if (!SplitKey(key, file, w, h)) return;
    auto it = m_sizes.find(file);
    if (it == m_sizes.end()) return;
    std::erase(it->second, std::pair{w, h});
    if (it->second.empty()) m_sizes.erase(it);
}

const Texture* TextureCache::Near(const std::filesystem::path& file, int width, int height, int& nearWidth, int& nearHeight) {
    const auto it = m_sizes.find(file.string());
    if (it == m_sizes.end()) return nullptr;
    int best = -1;
    for (const auto& [w, h] : it->second) {
        const int dw = std::abs(w - width), dh = std::abs(h - height);
        if (dw * 4 > width || dh * 4 > height) continue;
        if (best < 0 || dw + dh < best) {
            best = dw + dh;
            nearWidth = w;
            nearHeight = h;
        }
    }
    return best < 0 ? nullptr : Find(file, nearWidth, nearHeight);
}

} // namespace eng
