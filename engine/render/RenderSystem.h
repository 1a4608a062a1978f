#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/render/RasterManifest.h"
#include "engine/render/RasterStore.h"
#include "engine/render/RenderContext.h"
#include "engine/render/StillLayer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Renderer;
class TextureCache;

/// How the render system starts.
struct RenderConfig {
    /// No window: frames are drawn by the software renderer into an off-screen surface.
    bool headless = true;
    /// Size of the window or surface in pixels, landscape (swapped when the screen is portrait).
    int width = 1280;
    int height = 720;
    /// Window title.
    std::string title = "Little Helpers";
    /// Wait for the display's refresh when presenting (windowed only).
    bool vsync = true;
    /// Headless only: draw every frame. Off by default, so long scripted runs draw only the frames a
    /// screenshot asks for; benchmarks turn it on.
    bool drawEveryFrame = false;
    /// Longest side in pixels of a picture's raster: a picture drawn larger is rasterised at this size
    /// and stretched; default 4096 (a common maximum texture size).
    int maxRasterSide = 4096;
    /// Where the rasters of each scene's first frame are remembered (RasterManifest), so that a loading
    /// screen has them made before the scene shows; empty (the default): not remembered. The runner
    /// sets it for windows.
    std::filesystem::path rasterManifest;
    /// Where the rasters of the run's first frame are kept for the next start (RasterStore), so the
    /// game's first screen is read back instead of rasterised; empty (the default): not kept. The
    /// runner sets it for windows.
    std::filesystem::path rasterStore;
};

/// Draws the world in frame phase 9: clears to the main camera's background colour, draws every live
/// Renderer in sorting order (see Renderer), then the overlays (the UI) in their order. With a
/// window it uses SDL's GPU renderer when there is one, else the software renderer; the window is
/// resizable and turns portrait when the screen does. Headless it draws with the software renderer
/// into an off-screen surface. Either way it keeps Screen's size equal to the output's.
/// Install it with world.InstallSys(std::make_unique<RenderSystem>(config)).
class RenderSystem : public System {
public:
    explicit RenderSystem(RenderConfig config = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// True when a renderer exists (a window or the off-screen surface). A window that cannot be made
    /// falls back to the off-screen surface (logged), so Ok() is false only when neither works.
    bool Ok() const { return m_renderer != nullptr; }
    /// True when drawing off-screen (asked for, or the window could not be made).
    bool IsHeadless() const { return m_window == nullptr; }
    /// Whether a window could be opened here: false when neither DISPLAY nor WAYLAND_DISPLAY is set or
    /// SDL's video cannot start. Never crashes.
    static bool DisplayAvailable();
    /// True when a window should be drawn by SDL's software renderer: LH_RENDERER=software, or (unless
    /// LH_RENDERER or SDL_RENDER_DRIVER names one) a Linux machine without a graphics device.
    static bool PreferSoftware();
    /// True when presenting a frame waits for the display (a window on a graphics device with vsync);
    /// otherwise whoever runs the frames paces them.
    bool WaitsForDisplay() const;

    /// Draws the current frame and writes it as a PNG. Works with and without a window. False (logged)
    /// when there is nothing to draw with or the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& png);
    /// Draws the world now (outside the frame loop: tests, benchmarks, screenshots).
    void DrawFrame(World& world);
    /// See RenderConfig::maxRasterSide.
    void SetMaxRasterSide(int pixels) { m_config.maxRasterSide = pixels; }
    /// Fills the whole display with the window (desktop full screen) or gives it back its size. False
    /// without a window or when the system refuses.
    bool SetFullscreen(bool on);
    /// True while the window fills the display.
    bool IsFullscreen() const;
    /// The window's size in screen coordinates (while full screen, the size it had before and gets
    /// back); {0, 0} headless.
    std::pair<int, int> WindowSize() const;
    /// Renderers left out of frames so far because an opaque picture over the whole output hid them.
    int64_t HiddenRenderersSkipped() const { return m_hiddenSkipped; }
    /// Renderers at the bottom of frames drawn as they come that are put back as one still copy (StillLayer).
    size_t StillRenderers() const { return m_still.Renderers(); }
    /// The last drawn frame's pixel at a screen point (pixels, origin bottom-left), as a colour;
    /// transparent black outside the output. Reads back from the GPU when windowed (slow: tests only).
    Color PixelAt(Vec2 screenPoint);

    /// Adds a drawing pass after the world's renderers (the UI's canvases); lower order draws first.
    /// Returns an id for RemoveOverlay. draw must not add or remove overlays.
    int AddOverlay(int order, std::function<void(RenderContext&)> draw);
    void RemoveOverlay(int id);

    /// The textures of this renderer.
    TextureCache& Textures() { return *m_textures; }
    /// Frames drawn so far.
    int64_t FramesDrawn() const { return m_framesDrawn; }
    /// Draw calls of the last frame drawn.
    int LastDrawCalls() const { return m_context.DrawCalls(); }
    /// A token that lives exactly as long as the current SDL renderer (textures check it).
    std::weak_ptr<void> RendererToken() const { return m_alive; }

    void OnInput(World& world) override;
    void OnRender(World& world) override;
    /// A scene switched in during a frame is not drawn in that frame (see OnRender).
    void OnSceneLoaded(World& world) override;
    /// After every other system's render hook.
    int Order() const override { return 1000; }

private:
    struct Overlay {
        int id;
        int order;
        std::function<void(RenderContext&)> draw;
    };
    struct DrawItem {
        int layer;
        int order;
        float z;
        uint64_t creation;
        Renderer* renderer;
    };
    bool MakeOffScreen(int width, int height);
    void DestroyRenderer();
    void FollowScreen();
    void SyncScreenToOutput();

    RenderConfig m_config;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;
    std::unique_ptr<uint8_t[]> m_surfaceMemory; // m_surface's pixels (see MakeOffScreen)
    bool m_videoStarted = false;
    std::shared_ptr<int> m_alive;
    void PrepareWaitingScene(World& world);
    /// True when first-frame rasters are remembered (loads the manifest the first time).
    bool UsesManifest();
    /// True when a manifest's file may be rasterised ahead: one of named, or an SVG under a resource root.
    static bool GamePicture(const std::string& file, const std::unordered_set<std::string>& named);
    static constexpr int kPrepareMicroseconds = 3000;
    std::string m_preparing; // the waiting scene whose pictures are being prepared
    std::vector<std::filesystem::path> m_prepareFiles;
    size_t m_prepareNext = 0;
    std::vector<RasterManifest::Raster> m_prefetch; // the waiting scene's first-frame rasters, to be made
    size_t m_prefetchNext = 0;
    RasterManifest m_manifest; // this player's
    RasterManifest m_shipped;  // the game's (assets/first-frames.json), never written
    bool m_manifestLoaded = false;
    std::unique_ptr<RasterStore> m_rasterStore; // the run's first frame, kept for the next start
    std::unique_ptr<TextureCache> m_textures;
    RenderContext m_context;
    std::vector<DrawItem> m_items;
    std::vector<Renderer*> m_drawOrder; // m_items' renderers, for the still layer
    /// The index in m_items of the topmost renderer that covers the whole output with an opaque
    /// picture (what is under it is hidden), 0 when none; only: look at that renderer alone.
    size_t CoverIndex(bool guess, const Renderer* only);
    const Renderer* m_cover = nullptr; // the renderer that covered the last frame (compared, never followed)
    bool m_prefetchHidden = false;     // a first frame left hidden renderers out: make their pictures next
    /// Counts renderers left out of frames, hidden under a cover (tests, bench).
    int64_t m_hiddenSkipped = 0;
    StillLayer m_still;                 // the still bottom of frames drawn as they come
    std::vector<Overlay> m_overlays;
    int m_nextOverlay = 1;
    int m_listenerId = 0;
    bool m_following = false;
    bool m_inputAttached = false;
    World* m_world = nullptr; // the world this system belongs to (it owns the system)
    int64_t m_framesDrawn = 0;
    std::pair<int, int> m_windowedSize{0, 0}; // the window's size before it filled the display
    int64_t m_sceneLoadedInFrame = -1;        // frame count during which the last scene switch happened
};

} // namespace eng
