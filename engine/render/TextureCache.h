#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class RasterStore;
class SvgPicture;

/// Textures of image files at the pixel sizes they are drawn at, for one renderer. SVG files are
/// rasterised at the requested size and PNG files scaled to it once, so that a frame blits them 1:1.
/// Entries are keyed by (file, width, height); entries unused for a while are dropped when the cache
/// is over its memory budget. A texture returned stays valid at least until the next BeginFrame.
class TextureCache {
public:
    /// renderer must outlive the cache; alive is the renderer's liveness token (see Texture).
    TextureCache(SDL_Renderer* renderer, std::weak_ptr<void> alive);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The file (.svg or .png) as a texture of width x height pixels. An SVG keeps its aspect ratio:
    /// its raster fits inside the size asked for (the texture reports its real size). nullptr (logged
    /// once per file) when the file cannot be read.
    const Texture* Get(const std::filesystem::path& file, int width, int height);
    /// Like Get, but when an SVG raster of that size is not there yet and waiting is off (see
    /// SetWaitForRasters) it is made on a background thread: nullptr now, the texture from a later
    /// frame on. PNG files and waiting on are the same as Get.
    const Texture* GetSoon(const std::filesystem::path& file, int width, int height);
    /// The texture of the file at exactly width x height if it is already there (marked used), else
    /// nullptr; never rasterises.
    const Texture* Find(const std::filesystem::path& file, int width, int height);
    /// A raster of the file already there at a size close to width x height (each side within a
    /// quarter), the closest, marked used; its size in nearWidth x nearHeight. nullptr when none.
    /// Never rasterises.
    const Texture* Near(const std::filesystem::path& file, int width, int height, int& nearWidth, int& nearHeight);
    /// Off: GetSoon leaves new SVG rasters to the background thread (frames drawn as they come);
    /// on (the default): every raster is made at once (screenshots, tests).
    void SetWaitForRasters(bool wait) { m_wait = wait; }
    bool WaitsForRasters() const { return m_wait; }
    /// SVG rasters asked for with GetSoon and not stored yet.
    size_t PendingRasters() const { return m_pending.size(); }
    /// Between BeginCollect and RasteriseCollected, Get and GetSoon make no SVG raster: they note the
    /// missing ones and return nullptr (a first pass over a frame that finds what it will need).
    void BeginCollect() { m_collecting = true; }
    bool Collecting() const { return m_collecting; }
    /// The SVG rasters noted since BeginCollect: file (as given) and size in pixels.
    std::vector<std::tuple<std::string, int, int>> CollectedRasters() const;
    /// Ends collecting without making the noted rasters.
    void DropCollected() {
        m_collecting = false;
        m_collected.clear();
    }
    /// True when the file's raster at width x height is sure to be opaque everywhere before it is made
    /// (an SVG picture with a solid opaque rectangle under everything, see SvgPicture::OpaqueAt); the
    /// raster's size in w x h. False for anything else.
    bool SureOpaque(const std::filesystem::path& file, int width, int height, int& w, int& h);
    /// Makes the noted rasters on up to threads threads at once and stores them; ends collecting. With
    /// a store, the rasters it keeps are read from it instead, those it lacks are written to it, and it
    /// is left holding just these (the largest, up to its limit).
    void RasteriseCollected(int threads, RasterStore* store = nullptr);
    /// Has the background thread make this SVG raster (read and parsed now, if not yet) unless it is
    /// there or on its way: a later Get of the size finds it ready. Unlike GetSoon's, such a job is
    /// never replaced by another size of the same file, and the raster is held (never evicted) until it
    /// is drawn or ReleaseHeld is called. At most half the budget is made ahead between two
    /// ReleaseHeld calls. False for files that are not SVG pictures and past that half.
    bool Prefetch(const std::filesystem::path& file, int width, int height);
    /// Lets every raster made by Prefetch be evicted again (the scene it was made for has been drawn).
    void ReleaseHeld();
    /// Reads (and for an SVG, parses) the file now, so its first raster later only rasterises; a loading
    /// screen does this for the pictures of the scene it loads.
    void Prepare(const std::filesystem::path& file) { LoadSource(file); }
    /// The file at its natural size.
    const Texture* GetNatural(const std::filesystem::path& file);
    /// A texture made from a surface built by make (generated art such as the default particle dot),
    /// under key. make is called once; the surface it returns is freed by the cache.
    const Texture* GetGenerated(const std::string& key, const std::function<SDL_Surface*()>& make);
    /// Makes an uncached texture from a surface (text). The caller owns the result.
    /// opaque: whether every pixel is opaque, when known (else the surface is looked over).
    std::unique_ptr<Texture> FromSurface(SDL_Surface* surface, std::optional<bool> opaque = std::nullopt);
    /// FromSurface for a surface handed over (freed here). On a software renderer an ARGB8888 surface of
    /// kOwnPixelsBytes or more becomes the texture's own pixels: nothing is copied (its SDL texture is
    /// made if SDL draws it).
    std::unique_ptr<Texture> Adopt(SDL_Surface* surface, std::optional<bool> opaque = std::nullopt);
    static constexpr size_t kOwnPixelsBytes = 256 * 1024;

    /// A copy of part of a texture turned by angle degrees (clockwise on screen) and drawn w x h,
    /// optionally mirrored, for software renderers where turning a picture costs far more than
    /// blitting it. nullptr the first frame a turn is asked for (draw it directly then): only a turn
    /// asked for again the next frame is kept, so a spinning sprite makes no copies. Copies not used
    /// for two frames are dropped.
    const Texture* Rotated(const Texture& source, int srcX, int srcY, int srcW, int srcH, int w, int h, double angle,
                           bool mirrored);
    /// For frames drawn as they come: like Rotated, but the angle is snapped to kTurnStep degrees
    /// (angle returns the one used) and a copy is made the first time and kept while it is used now
    /// and then, so an animated limb swinging to and fro is drawn from copies after its first swing.
    /// Kept copies not used for kKeepTurnedFrames frames, or past kTurnedBudget bytes, are dropped.
    const Texture* RotatedKept(const Texture& source, int srcX, int srcY, int srcW, int srcH, int w, int h, double& angle,
                               bool mirrored);
    /// Turned copies held (both kinds).
    size_t TurnedCopies() const { return m_rotated.size(); }
    static constexpr double kTurnStep = 0.5;
    static constexpr int64_t kKeepTurnedFrames = 600;
    static constexpr size_t kTurnedBudget = 3u << 20;

    /// Marks the start of a frame, stores the rasters the background thread has finished and drops
    /// least recently used entries while over the budget.
    void BeginFrame();
    /// Memory budget in bytes of pixel data; default kDefaultBudget (the render system sets BudgetFor
    /// its output each frame). A new raster that would go over it first drops the least recently used
    /// entries not drawn this frame or the last one (so a frame that needs more than the budget still
    /// gets every picture it draws).
    void SetBudget(size_t bytes) { m_budget = bytes; }
    /// The budget at 1280 x 720: the game's busiest frame there draws about 17 MB, so a scene's
    /// pictures stay while tweens' passing sizes give way and the whole run keeps within 80 MiB. Larger
    /// outputs get a budget in proportion to their pixels (BudgetFor).
    static constexpr size_t kDefaultBudget = 24u << 20;
    static size_t BudgetFor(int width, int height) {
        const double share = static_cast<double>(width) * height / (1280.0 * 720.0);
        return share > 1 ? static_cast<size_t>(kDefaultBudget * share) : kDefaultBudget;
    }
    /// Number of textures held.
    size_t Count() const { return m_entries.size(); }
    /// Rasterisations (and scalings) done so far: a second draw at the same size adds none.
    size_t Rasterisations() const { return m_rasterisations; }
    size_t Bytes() const { return m_bytes; }

    /// Natural pixel size of an image file read from its header (PNG) or root element (SVG:
    /// width/height, else the viewBox); (0, 0) when unreadable.
    static void NaturalSize(const std::filesystem::path& file, int& width, int& height);

private:
    bool m_software = false; // the renderer draws on the CPU
    struct Entry {
        std::unique_ptr<Texture> texture; // null: the file could not be read
        int64_t lastUsed = 0;
        bool kept = false; // a turned copy made by RotatedKept
        bool held = false; // made by Prefetch and not drawn yet: not evicted
    };
    void Use(Entry& e) {
        e.lastUsed = m_frame;
        e.held = false;
    }
    size_t m_prefetchBytes = 0; // asked for by Prefetch since the last ReleaseHeld
    std::unique_ptr<Texture> MakeTurned(SDL_Texture* src, int srcX, int srcY, int srcW, int srcH, int w, int h, double angle,
                                        bool mirrored);
    /// MakeTurned's picture made on the CPU (pixels::Turn) from a streaming texture, several times
    /// faster than SDL's turn into a target; nullptr when the source's pixels cannot be read.
    std::unique_ptr<Texture> MakeTurnedFast(const Texture& source, int srcX, int srcY, int srcW, int srcH, int w, int h,
                                            double angle, bool mirrored);
    /// The size of a turned copy: the turned picture's bounding box with a whole pixel of padding on each side.
    static void TurnedSize(int w, int h, double angle, int& bw, int& bh);
    struct Source {
        std::shared_ptr<const SvgPicture> svg; // SVG files, parsed
        uint64_t textHash = 0;                 // of the SVG's text (RasterStore)
        SDL_Surface* image = nullptr;          // PNG files, ARGB8888
        bool failed = false;
    };
    // One raster for the background thread: the SVG's text, the size, and the made surface.
    struct Job {
        std::string key, file;
        std::shared_ptr<const SvgPicture> svg;
        int width = 0, height = 0;
        SDL_Surface* made = nullptr;
        bool prefetch = false; // asked for ahead of time: kept beside other sizes of its file
        uint64_t source = 0;   // the text's hash
        bool kept = false;     // the store keeps this raster (read from it, or written to it when made)
        bool fromStore = false;
        bool damaged = false;  // the store's file of it was unusable
        bool opaque = false;   // every pixel is opaque (read from the store, or looked over: opaqueKnown)
        bool opaqueKnown = false;
    };
    void Work();
    void StoreFinished();
    Source& LoadSource(const std::filesystem::path& file);
    const Texture* Store(const std::string& key, SDL_Surface* surface, std::optional<bool> opaque = std::nullopt);
    /// Drops least recently used entries until incoming more bytes fit the budget.
    void Evict(size_t incoming);

    SDL_Renderer* m_renderer;
    std::weak_ptr<void> m_alive;
    std::unordered_map<std::string, Entry> m_entries;
    // The sizes held of each file (m_entries' keys by file), for Near.
    std::unordered_map<std::string, std::vector<std::pair<int, int>>> m_sizes;
    void Forget(const std::string& key);
    std::unordered_map<std::string, Source> m_sources;
    std::unordered_map<std::string, Entry> m_rotated;
    size_t m_keptTurnedBytes = 0;
    int64_t m_frame = 0;
    size_t m_bytes = 0;
    size_t m_budget = kDefaultBudget;
    size_t m_rasterisations = 0;
    bool m_wait = true;
    bool m_collecting = false;
    std::vector<Job> m_collected;
    // Background rasteriser: jobs waiting (m_queue), done (m_done), keys asked for and not stored.
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::vector<Job> m_done;
    size_t m_doneBytes = 0;
    static constexpr size_t kDoneBytes = 2u << 20; // made and waiting for a frame to store them, at most (one may be larger)
    bool m_stop = false;
    std::vector<SDL_Surface*> m_toFree; // dropped rasters' pixels, freed by the background thread
    /// Frees an evicted raster's pixels on the background thread (at once when there is none).
    void FreeLater(SDL_Surface* pixels);
    std::atomic<bool> m_quit{false}; // m_stop, read by the raster being made
    std::unordered_set<std::string> m_pending;
};

} // namespace eng
