#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelStretch.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

class Texture;
class TextureCache;

/// One vertex for DrawGeometry: a position in output pixels (origin top-left, y down), a colour
/// (0..255, straight alpha) and texture coordinates (0..1). Laid out as SDL_Vertex.
struct Vertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

/// A 2D affine map from a drawable's local units to output pixels: pixel = origin + ax * x + ay * y.
/// For world drawables the local units are the object's own (scaled) units; see RenderContext::ToPixels.
struct PixelTransform {
    Vec2 origin;
    Vec2 ax{1, 0};
    Vec2 ay{0, -1};
    Vec2 Apply(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
};

/// How a sprite fills its draw size.
enum class SpriteDrawMode { Simple, Sliced, Tiled };

} // namespace eng

ENG_ENUM_NAMES(eng::SpriteDrawMode, "Simple", "Sliced", "Tiled")

namespace eng {

/// Remembers what a drawable rasterised last frame, so that a sprite whose size keeps changing (a
/// scale tween) is drawn from a few rasters on a ladder of sizes instead of a new raster per frame.
struct RasterHint {
    int lastWidth = 0, lastHeight = 0;
    int stableFrames = 0;
    /// The raster size drawn last frame: while a new size is made in the background, this one is
    /// drawn stretched (see TextureCache::GetSoon).
    int shownWidth = 0, shownHeight = 0;
};

/// What renderers draw with during a frame: the output (its size in pixels), the camera mapping from
/// world to pixels, the texture cache and the drawing primitives. Valid only inside the render phase.
/// Pixel coordinates here are the output's: origin top-left, y down. Screen coordinates (input, UI)
/// have the origin bottom-left, y up; ScreenToPixel converts.
class RenderContext {
public:
    RenderContext() = default;
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;
    /// Set by the render system at the start of every frame.
    /// software: the renderer draws on the CPU (turned pictures are then cached, see TextureCache::Rotated).
    void Begin(SDL_Renderer* renderer, TextureCache* textures, int width, int height, Vec2 cameraPosition, float pixelsPerUnit,
               bool software);

    /// Longest side of a picture's raster (see RenderConfig::maxRasterSide); at least 1.
    void SetMaxRasterSide(int pixels) { m_maxRaster = pixels > 0 ? pixels : 1; }
    /// The ARGB8888 surface the (software) renderer draws into, when known (off-screen drawing), else
    /// nullptr. Translucent fills are then blended straight into it, several times faster than SDL's
    /// general blend and with the same result. Set after Begin.
    void SetSoftwareTarget(SDL_Surface* surface) { m_target = surface; }

    SDL_Renderer* Sdl() const { return m_renderer; }
    TextureCache& Textures() const { return *m_textures; }
    /// Output size in pixels.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    /// Output pixels per world unit (the main camera's).
    float PixelsPerUnit() const { return m_ppu; }
    /// A world point to output pixels.
    Vec2 WorldToPixel(Vec3 world) const {
        return {(world.x - m_camera.x) * m_ppu + m_width * 0.5f, m_height * 0.5f - (world.y - m_camera.y) * m_ppu};
    }
    /// A screen point (origin bottom-left, y up) to output pixels.
    Vec2 ScreenToPixel(Vec2 screen) const { return {screen.x, m_height - screen.y}; }
    /// The map from an object's local space (its local-to-world matrix) to output pixels.
    PixelTransform ToPixels(const Affine& localToWorld) const;

    /// Draws part of a texture onto a quadrilateral given by its corners in output pixels, in the
    /// order (local) bottom-left, bottom-right, top-right, top-left; tinted. Uses a plain blit when the
    /// quad is an upright rectangle of the source's size, a rotated blit when it is a rectangle, and
    /// triangles otherwise. src is in texture pixels, origin top-left.
    void DrawTexturedQuad(const Texture& texture, float srcX, float srcY, float srcW, float srcH, const Vec2 corners[4],
                          Color tint);
    /// Draws triangles (indices may be null for a plain list); texture may be null for flat colour.
    void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    /// Fills a rectangle given in output pixels.
    void FillRect(float x, float y, float w, float h, Color color);
    /// Limits every following draw to a rectangle in output pixels (origin top-left) until
    /// ClearClipRect; the UI's masks clip scroll lists with it. Whoever sets a clip clears it when done.
    void SetClipRect(float x, float y, float w, float h);
    /// Draws on the whole output again.
    void ClearClipRect();

    /// Draws a sprite through t (local units to pixels). localSize is the draw size in local units
    /// (the sprite's own size for Simple; the renderer's draw size for Sliced and Tiled);
    /// unitsPerSpritePixel is how many local units one texture pixel spans (default: 1 / the sprite's
    /// pixels per unit). The pivot sits at the local origin. hint (optional) smooths rasterisation of
    /// animated sizes.
    void DrawSprite(const Sprite& sprite, const PixelTransform& t, Vec2 localSize, SpriteDrawMode mode, Color tint, bool flipX,
                    bool flipY, RasterHint* hint = nullptr, float unitsPerSpritePixel = 0);

    /// The output is to be cleared to colour before the first draw, which happens only when that draw
    /// does not cover the whole output with opaque pixels (a full-screen background makes the clear
    /// needless). FinishClear clears it when nothing was drawn.
    void DeferClear(Color colour);
    void FinishClear();

    /// Between BeginSigning and EndSigning nothing is drawn: each draw (texture, source, corners and
    /// tint; vertices; rectangles; clips) goes into a hash instead, so that a frame can tell which
    /// renderers would draw exactly what they drew the frame before. Sprites' raster hints are left as
    /// they were (as in a collecting pass).
    void BeginSigning(uint64_t seed);
    uint64_t EndSigning();
    /// Between BeginProbe and EndProbe nothing is drawn either (raster hints are left as they were): the
    /// pass finds whether what is rendered covers the whole output with an opaque picture copied over
    /// it, which hides everything drawn before. Pictures count by their rasters (made as a draw would
    /// make them); with guess, none is made, and a picture without its raster yet counts when its shapes
    /// tell it will be opaque (a scene's first frame, to leave hidden pictures out of its rasterising).
    void BeginProbe(bool guess);
    /// True when something between BeginProbe and now covers the output.
    bool EndProbe();
    /// True when a draw since the last call copied an opaque picture over the whole output.
    bool TakeDrewCover() {
        const bool c = m_drewCover;
        m_drewCover = false;
        return c;
    }
    /// The software target's pixels already hold the start of the frame (a still layer put back): no clear.
    void SkipClear() { m_clearPending = false; }
    /// True in frames drawn as they come on a software target, where pictures are blitted straight into
    /// it (some approximations are allowed there; screenshots take SDL's exact paths).
    bool DrawsAsItComes() const;
    /// The surface drawn straight into (see SetSoftwareTarget); nullptr when none.
    SDL_Surface* SoftwareTarget() const { return m_target; }

    /// Draw calls issued this frame (blits and geometry), for benchmarks.
    int DrawCalls() const { return m_drawCalls; }

private:
    bool OffScreen(const Vec2 c[4]) const;
    /// The part of a scaled blit of src to dst that lands on the target (src narrowed to it).
    SDL_FRect ClipScaledBlit(SDL_FRect dst, SDL_Rect& src) const;
    /// A pass that only finds the rasters a frame needs (see TextureCache::BeginCollect): no drawing.
    bool Collecting() const;
    /// Whether a rectangle of srcW x srcH opaque source pixels drawn untinted onto corners c covers the
    /// whole output, as DrawTexturedQuad places it (a same-size blit snapped to whole pixels, or a stretch).
    bool QuadCovers(int srcW, int srcH, const Vec2 c[4]) const;
    bool m_probing = false, m_probeGuess = false, m_covered = false, m_drewCover = false;
    /// Narrows a stretched copy to the source pixels that reach the output (software renderers).
    void ClipStretch(SDL_Rect& src, SDL_FRect& dst) const;
    /// Blends a translucent colour over whole pixels of m_target; false when it cannot (left to SDL).
    bool BlendFill(float x, float y, float w, float h, Color color);
    /// A plain (untinted, unturned, unscaled) blit of a readable texture straight into the software
    /// target, copied (opaque pictures) or blended as SDL would; false to leave it to SDL.
    bool BlitDirect(const Texture& texture, SDL_Rect src, SDL_Rect dst, bool copy);
    /// BlitDirect of a tinted picture, blended as SDL blends it (colour and alpha modulated; 0-255).
    bool BlitDirectTinted(const Texture& texture, SDL_Rect src, SDL_Rect dst, const uint32_t tint[4]);
    /// A readable picture stretched onto dst (whole pixels, as SDL's software renderer takes it) straight
    /// into the software target, a row at a time and only where it lands: copied (opaque, untinted) or
    /// blended, tinted or not, as SDL blends; false to leave it to SDL.
    bool StretchDirect(const Texture& texture, SDL_Rect src, SDL_FRect dst, bool copy, const uint32_t tint[4]);
    pixels::Stretch m_stretch; // StretchDirect's, and its row
    std::vector<uint32_t> m_row;
    /// BlitDirect's clipping and row loop; row(from, to, n) draws a row.
    template <typename Row>
    bool BlitRows(const Texture& texture, SDL_Rect src, SDL_Rect dst, Row row);
    /// A sheared quad of a readable texture filled straight into the software target (nearest texel,
    /// tinted, blended as SDL blends); false to leave it to SDL's triangles.
    bool FillParallelogram(const Texture& texture, float srcX, float srcY, float srcW, float srcH, const Vec2 c[4], Color tint);
    /// Adds bytes to the signature (while signing).
    void Sign(const void* data, size_t bytes);
    bool m_signing = false;
    uint64_t m_signature = 0;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_target = nullptr;
    bool m_clearPending = false;
    Color m_clearColour;
    /// Narrows a pixel span [x0, x1) x [y0, y1) to the software target and the clip rectangle.
    void ClipToTarget(int& x0, int& y0, int& x1, int& y1) const;
    bool m_clipped = false;
    int m_clip[4] = {0, 0, 0, 0}; // x, y, w, h of the clip in output pixels while m_clipped
    TextureCache* m_textures = nullptr;
    int m_maxRaster = 4096;
    int m_width = 0, m_height = 0;
    Vec2 m_camera;
    float m_ppu = 100;
    int m_drawCalls = 0;
    bool m_software = true;
};

} // namespace eng
