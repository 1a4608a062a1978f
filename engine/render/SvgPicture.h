#pragma once
#include <atomic>
#include <memory>
#include <string>

struct SDL_Surface;
struct NSVGimage;

namespace eng {

/// An SVG file parsed once, rasterised at any size as often as needed (from several threads at once).
/// The rasters are those SDL_image would make of the same text, to the last bit.
class SvgPicture {
public:
    /// The picture in text; nullptr when it is no SVG picture (or has no size).
    static std::shared_ptr<const SvgPicture> Parse(std::string text);
    ~SvgPicture();
    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;

    /// Size in pixels at 96 dpi.
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    /// A new RGBA32 surface of the picture scaled to fit width x height, keeping its aspect ratio (the
    /// surface has the fitted size); a side of 0 or less follows the other; nullptr when out of memory.
    /// With threads > 1 a large raster is made in bands of rows on that many threads at once (the same
    /// pixels to the bit).
    /// With stop, the raster is given up (nullptr) as soon as stop is set, between two of the picture's
    /// shapes (a background raster no one will see does not hold up a quit); threads is then unused.
    SDL_Surface* Rasterise(int width, int height, int threads = 1, const std::atomic<bool>* stop = nullptr) const;
    /// The size of Rasterise's surface for width x height.
    void RasterSize(int width, int height, int& w, int& h) const;
    /// True when Rasterise(width, height) is sure to be opaque everywhere, as far as the picture's
    /// shapes tell (one of them a solid opaque rectangle over the whole raster); false when unsure.
    bool OpaqueAt(int width, int height) const;
    /// Pixels from which a raster is worth making in bands.
    static constexpr int kBandedPixels = 256 * 1024;

private:
    explicit SvgPicture(NSVGimage* image);
    float Scale(int width, int height) const;
    NSVGimage* m_image;
    float m_width = 0, m_height = 0;
};

} // namespace eng
