#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <unordered_set>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/LiveInput.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScenePictures.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {

// Registered in Screen::Listeners; found again by its id when the system goes.
struct ScreenListener {
    int id;
    RenderSystem* system;
    std::function<void()> follow;
    void operator()() const { follow(); }
};
int g_nextListenerId = 1;

// Threads that rasterise a frame's new pictures side by side.
constexpr int kRasterThreads = 4;

} // namespace

RenderSystem::RenderSystem(RenderConfig config) : m_config(std::move(config)) {
    int w = std::max(1, m_config.width);
    int h = std::max(1, m_config.height);
    if (Screen::IsPortrait() != (h > w)) std::swap(w, h);

    if (!m_config.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("cannot start video, drawing off-screen: ") + SDL_GetError());
        } else {
            m_videoStarted = true;
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!m_window) {
                Log::Error(std::string("cannot open a window, drawing off-screen: ") + SDL_GetError());
            } else {
                Uint32 flags = SDL_RENDERER_ACCELERATED | (m_config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
                // (SDL paces a software renderer to the display when asked for vsync.)
                if (PreferSoftware()) {
                    // The window's surface as plain shared memory: SDL would otherwise present it through an
                    // OpenGL texture, bringing the emulation back.
                    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | (flags & SDL_RENDERER_PRESENTVSYNC));
                }
                if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, flags);
                if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
                if (!m_renderer) {
                    Log::Error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
                    SDL_DestroyWindow(m_window);
                    m_window = nullptr;
                }
            }
        }
    }
    if (m_window) {
        m_alive = std::make_shared<int>(0);
        m_textures = std::make_unique<TextureCache>(m_renderer, m_alive);
        SyncScreenToOutput();
    } else {
        MakeOffScreen(w, h);
    }

    m_listenerId = g_nextListenerId++;
    Screen::Listeners().push_back(ScreenListener{m_listenerId, this, [this] { FollowScreen(); }});
}

RenderSystem::~RenderSystem() {
    if (m_manifestLoaded) m_manifest.Save();
    auto& ls = Screen::Listeners();
    std::erase_if(ls, [&](const std::function<void()>& f) {
        const auto* l = f.target<ScreenListener>();
        return l && l->id == m_listenerId;
    });
    DestroyRenderer();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderSystem::DestroyRenderer() {
    m_textures.reset(); // while the renderer still lives
    m_alive.reset();    // textures held elsewhere now know the renderer is gone
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    m_surfaceMemory.reset();
}

bool RenderSystem::MakeOffScreen(int width, int height) {
    DestroyRenderer();
    // The output starts half a page past a page boundary. Pictures' pixels start just past one (large
    // blocks are mapped whole pages), and a row copied to an address a few bytes past where it is
    // read from, modulo 4 KB, makes the processor take each read for one of the writes just before it
    // (copies of whole rows run several times slower).
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    m_surfaceMemory.reset(new (std::nothrow) uint8_t[bytes + 8192]);
    if (m_surfaceMemory) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_surfaceMemory.get());
        void* pixels = m_surfaceMemory.get() + (((base + 4095) & ~uintptr_t{4095}) - base) + 2048 + 64;
        m_surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    }
    if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        Log::Error(std::string("cannot make the off-screen renderer: ") + SDL_GetError());
        return false;
    }
    m_alive = std::make_shared<int>(0);
    m_textures = std::make_unique<TextureCache>(m_renderer, m_alive);
    m_following = true;
    Screen::SetSize(width, height);
    m_following = false;
    return true;
}

bool RenderSystem::PreferSoftware() {
    // Whoever names a renderer gets it: ours (LH_RENDERER=software|accelerated) or SDL's own setting.
    if (const char* want = std::getenv("LH_RENDERER"); want && *want) return std::string_view(want) == "software";
    if (const char* sdl = std::getenv("SDL_RENDER_DRIVER"); sdl && *sdl) return false;
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a graphics device OpenGL is emulated on the CPU: tens of megabytes of shader compiler
    // for a slower path than SDL's software renderer, whose window surface our blits write straight into.
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
}

bool RenderSystem::WaitsForDisplay() const {
    // SDL's software renderer reports vsync but only updates the window surface, which never waits.
    SDL_RendererInfo info{};
    return m_window && m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void RenderSystem::SyncScreenToOutput() {
    if (!m_renderer) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    m_following = true;
    Screen::SetSize(w, h);
    m_following = false;
}

void RenderSystem::FollowScreen() {
    if (m_following) return;
    m_following = true;
    if (m_window) {
        // Turning the screen turns the window; its new size reaches Screen at the next frame.
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (Screen::IsPortrait() != (h > w)) SDL_SetWindowSize(m_window, h, w);
    } else if (!m_surface || m_surface->w != Screen::Width() || m_surface->h != Screen::Height()) {
        MakeOffScreen(Screen::Width(), Screen::Height());
    }
    m_following = false;
}

int RenderSystem::AddOverlay(int order, std::function<void(RenderContext&)> draw) {
    const int id = m_nextOverlay++;
    m_overlays.push_back({id, order, std::move(draw)});
    std::stable_sort(m_overlays.begin(), m_overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(m_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::OnInput(World& world) {
    m_world = &world;
    if (m_window && !m_inputAttached) {
        LiveInput::Attach(world);
        m_inputAttached = true;
    }
}

void RenderSystem::OnSceneLoaded(World& world) { m_sceneLoadedInFrame = world.Time().frameCount; }

void RenderSystem::PrepareWaitingScene(World& world) {
    std::string name;
    const nlohmann::json* waiting = world.WaitingScene(name);
    if (!waiting) {
        m_preparing.clear();
        m_prepareFiles.clear();
        m_prefetch.clear();
        return;
    }
    if (name != m_preparing) {
        m_preparing = name;
        m_prepareFiles = ScenePictureFiles(*waiting, world.AssetsDir());
        m_prepareNext = 0;
        m_prefetch.clear();
        m_prefetchNext = 0;
        if (UsesManifest()) {
            // What the last scenes' first frames made is written now, while a loading screen has time.
            m_manifest.Save();
            // The rasters this scene's first frame made last time, at this output size (either way up:
            // a scene may turn the screen as it comes in).
            std::unordered_set<std::string> names;
            for (const auto& f : m_prepareFiles) names.insert(f.string());
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(m_renderer, &w, &h);
            for (const auto& size : {std::pair{w, h}, std::pair{h, w}})
                for (const RasterManifest* m : {&m_manifest, &m_shipped})
                    for (const RasterManifest::Raster& r : m->Find(name, size.first, size.second))
                        if (r.width <= m_config.maxRasterSide && r.height <= m_config.maxRasterSide && GamePicture(r.file, names))
                            m_prefetch.push_back(r);
        }
    }
    // A few milliseconds a frame, so the loading screen goes on moving smoothly: first the remembered
    // rasters go to the background rasteriser (their files read and parsed here), then the scene's other
    // pictures are read and parsed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kPrepareMicroseconds);
    while (m_prefetchNext < m_prefetch.size() && std::chrono::steady_clock::now() < until) {
        const RasterManifest::Raster& r = m_prefetch[m_prefetchNext++];
        m_textures->Prefetch(r.file, r.width, r.height);
    }
    while (m_prepareNext < m_prepareFiles.size() && std::chrono::steady_clock::now() < until)
        m_textures->Prepare(m_prepareFiles[m_prepareNext++]);
}

bool RenderSystem::GamePicture(const std::string& file, const std::unordered_set<std::string>& named) {
    // The manifest is a file on the player's disk: it may name only the scene's own pictures or other
    // SVG pictures among the game's resources (some pictures are named by code), never a file elsewhere.
    if (named.count(file)) return true;
    const std::filesystem::path p = std::filesystem::path(file).lexically_normal();
    if (p.extension() != ".svg" || !p.is_absolute()) return false;
    for (const auto& root : Resources::Roots()) {
        const std::filesystem::path rel = p.lexically_relative(std::filesystem::absolute(root).lexically_normal());
        if (rel.empty() || *rel.begin() == "..") continue;
        std::error_code ec;
        return std::filesystem::is_regular_file(p, ec);
    }
    return false;
}

bool RenderSystem::UsesManifest() {
    if (m_config.rasterManifest.empty()) return false;
    if (!m_manifestLoaded && m_world) {
        const std::filesystem::path assets = m_world->AssetsDir();
        m_manifest.Load(m_config.rasterManifest, assets);
        // The game's own, made from its scenes at common sizes: a first visit finds its rasters there.
        m_shipped.Load(assets / "first-frames.json", assets);
        m_manifestLoaded = true;
    }
    return m_manifestLoaded;
}

void RenderSystem::OnRender(World& world) {
    m_world = &world;
    if (!m_renderer) return;
    // While a loading screen waits for the next scene, that scene's pictures are read and parsed.
    if (m_window || m_config.drawEveryFrame) PrepareWaitingScene(world);
    // A scene switched in during this frame has objects that are awake but not started: layouts,
    // fitted backgrounds and figures that hide their own renderers are not set up yet, and drawing
    // them would show one wrong frame (and rasterise pictures at sizes they never appear at). The
    // last frame stays on the screen instead; the new scene is drawn from its first started frame.
    if (m_sceneLoadedInFrame == world.Time().frameCount) return;
    // Frames drawn as they come do not wait for a new size of a picture already shown: it is made in
    // the background and the last size is stretched meanwhile. Screenshots and direct draws wait.
    m_textures->SetWaitForRasters(false);
    if (m_window) {
        DrawFrame(world);
        SDL_RenderPresent(m_renderer);
    } else if (m_config.drawEveryFrame) {
        DrawFrame(world);
    }
    m_textures->SetWaitForRasters(true);
}

void RenderSystem::DrawFrame(World& world) {
    m_world = &world;
    if (!m_renderer) return;
    if (m_window) SyncScreenToOutput();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_textures->SetBudget(TextureCache::BudgetFor(w, h)); // in proportion to the output
    m_textures->BeginFrame();

    Camera* camera = Camera::MainOf(world);
    const float size = camera && camera->orthographicSize > 1e-4f ? camera->ViewSize() : Camera::kDefaultSize;
    const Vec2 camPos = camera ? camera->GetTransform().Position().XY() : Vec2{};
    const Color bg = camera ? camera->backgroundColor : Color::Black();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    auto begin = [&] {
        m_context.Begin(m_renderer, m_textures.get(), w, h, camPos, static_cast<float>(h) / (2.0f * size),
                        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || !m_window);
        m_context.SetMaxRasterSide(m_config.maxRasterSide);
        // A window drawn by SDL's software renderer has a surface of its own, written like the off-screen one.
        SDL_Surface* target = m_surface;
        if (m_window && (info.flags & SDL_RENDERER_SOFTWARE) != 0) target = SDL_GetWindowSurface(m_window);
        m_context.SetSoftwareTarget(target);
    };

    m_items.clear();
    for (Renderer* r : Renderer::Live()) {
        if (&r->GetWorld() != &world || !r->IsActiveAndEnabled() || r->IsDestroyPending()) continue;
        m_items.push_back({r->sortingLayer, r->sortingOrder, r->GetTransform().Position().z, r->CreationIndex(), r});
    }
    std::sort(m_items.begin(), m_items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z; // further from the camera first
        return a.creation < b.creation;
    });
    const bool firstOfScene = m_framesDrawn == 0 || m_sceneLoadedInFrame == world.Time().frameCount - 1;
    // Renderers under an opaque picture that covers the whole output are hidden: they are not drawn,
    // and a first frame does not wait for their pictures (they are made in the background after it).
    size_t start = 0;
    if (firstOfScene) {
        begin();
        start = CoverIndex(true, nullptr);
        // The first frame of a run or of a scene draws many pictures for the first time: a pass that
        // draws nothing finds them, they are rasterised side by side, then the frame is drawn.
        m_textures->BeginCollect();
        begin();
        for (size_t i = start; i < m_items.size(); ++i) m_items[i].renderer->Render(m_context);
        for (const Overlay& o : m_overlays) o.draw(m_context);
        m_context.ClearClipRect();
        if (m_sceneLoadedInFrame == world.Time().frameCount - 1 && UsesManifest()) {
            std::vector<RasterManifest::Raster> made;
            for (auto& [file, rw, rh] : m_textures->CollectedRasters()) made.push_back({std::move(file), rw, rh});
            m_manifest.Add(world.ActiveSceneName(), w, h, made);
        }
        if (m_framesDrawn == 0 && !m_config.rasterStore.empty() && !m_rasterStore)
            m_rasterStore = std::make_unique<RasterStore>(m_config.rasterStore);
        m_textures->RasteriseCollected(kRasterThreads, m_framesDrawn == 0 ? m_rasterStore.get() : nullptr);
    }
    begin();
    // Whether what covered the output still does (with the rasters as drawn: exact); a first frame's
    // guess from the pictures' shapes is checked so too.
    const Renderer* cover = firstOfScene ? (start > 0 ? m_items[start].renderer : nullptr) : m_cover;
    start = cover ? CoverIndex(false, cover) : 0;
    m_hiddenSkipped += static_cast<int64_t>(start);
    m_context.DeferClear(bg); // cleared by the first draw unless that draw covers the whole output
    size_t first = 0;
    if (!firstOfScene && !m_textures->WaitsForRasters() && m_context.SoftwareTarget()) {
        // Frames drawn as they come put back what has not changed at the bottom of the frame.
        m_drawOrder.clear();
        for (size_t i = start; i < m_items.size(); ++i) m_drawOrder.push_back(m_items[i].renderer);
        const SDL_Surface* target = m_context.SoftwareTarget();
        uint32_t clear[4];
        std::memcpy(clear, &bg, sizeof clear);
        const uint64_t seed = ((static_cast<uint64_t>(clear[0] ^ clear[1] * 3u ^ clear[2] * 7u)) << 32) ^
                              (static_cast<uint64_t>(target->w) << 16) ^ static_cast<uint64_t>(target->h) ^
                              reinterpret_cast<uintptr_t>(target);
        first = m_still.Draw(m_context, m_renderer, m_drawOrder, seed);
    } else if (firstOfScene) {
        m_still.Reset();
    }
    // The topmost renderer that draws a cover is looked at first next frame.
    m_cover = start > 0 ? m_items[start].renderer : nullptr;
    m_context.TakeDrewCover();
    for (size_t i = start + first; i < m_items.size(); ++i) {
        m_items[i].renderer->Render(m_context);
        if (m_context.TakeDrewCover()) m_cover = m_items[i].renderer;
    }
    for (const Overlay& o : m_overlays) o.draw(m_context);
    m_context.FinishClear();
    SDL_RenderFlush(m_renderer);
    // What a loading screen made ahead for this scene and the first frame did not draw may go now (not
    // at the loading screen's own first frame, which starts making them for the scene after it).
    std::string waitingName;
    if (m_sceneLoadedInFrame == world.Time().frameCount - 1 && !world.WaitingScene(waitingName)) m_textures->ReleaseHeld();
    if (m_prefetchHidden && !firstOfScene && start > 0) {
        // The pictures of renderers hidden since the scene's first frame are made in the background
        // from the next frame on (the first one is shown without waiting for them), ready for when
        // the cover goes.
        m_textures->BeginCollect();
        begin();
        for (size_t i = 0; i < start; ++i) m_items[i].renderer->Render(m_context);
        m_context.ClearClipRect();
        for (const auto& [file, rw, rh] : m_textures->CollectedRasters()) m_textures->Prefetch(file, rw, rh);
        m_textures->DropCollected();
    }
    m_prefetchHidden = firstOfScene && start > 0;
    ++m_framesDrawn;
}

size_t RenderSystem::CoverIndex(bool guess, const Renderer* only) {
    // From the top down: the first renderer found covering hides the most. The bottom one hides nothing.
    for (size_t k = m_items.size(); k-- > 1;) {
        if (only && m_items[k].renderer != only) continue;
        m_context.BeginProbe(guess);
        m_items[k].renderer->Render(m_context);
        m_context.ClearClipRect();
        if (m_context.EndProbe()) return k;
        if (only) return 0;
    }
    return 0;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& png) {
    if (!m_renderer) {
        Log::Error("screenshot " + png.string() + ": no renderer");
        return false;
    }
    World* world = m_world ? m_world : World::Current();
    if (world) DrawFrame(*world);
    SDL_Surface* shot = m_surface;
    SDL_Surface* owned = nullptr;
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        owned = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!owned || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, owned->pixels, owned->pitch) != 0) {
            Log::Error("screenshot " + png.string() + ": cannot read the frame: " + SDL_GetError());
            if (owned) SDL_FreeSurface(owned);
            return false;
        }
        shot = owned;
    }
    std::error_code ec;
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    std::string why;
    const bool ok = PngWriter::Write(*shot, png, why);
    if (!ok) Log::Error("screenshot " + png.string() + ": " + why);
    if (owned) SDL_FreeSurface(owned);
    if (m_window) SDL_RenderPresent(m_renderer);
    return ok;
}

Color RenderSystem::PixelAt(Vec2 screenPoint) {
    if (!m_renderer) return Color::Clear();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    const int x = static_cast<int>(screenPoint.x);
    const int y = h - 1 - static_cast<int>(screenPoint.y);
    if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
    Uint32 argb = 0;
    if (m_surface) {
        argb = static_cast<const Uint32*>(m_surface->pixels)[y * (m_surface->pitch / 4) + x];
    } else {
        const SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
    }
    return {((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f, ((argb >> 24) & 255) / 255.0f};
}

bool RenderSystem::SetFullscreen(bool on) {
    if (!m_window) return false;
    if (on == IsFullscreen()) return true;
    if (on) SDL_GetWindowSize(m_window, &m_windowedSize.first, &m_windowedSize.second);
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("cannot change full screen: ") + SDL_GetError());
        return false;
    }
    // Back in a window: the size it had before, whatever the system chose.
    if (!on && m_windowedSize.first > 0) SDL_SetWindowSize(m_window, m_windowedSize.first, m_windowedSize.second);
    return true;
}

bool RenderSystem::IsFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::pair<int, int> RenderSystem::WindowSize() const {
    if (!m_window) return {0, 0};
    if (IsFullscreen()) return m_windowedSize;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

} // namespace eng
