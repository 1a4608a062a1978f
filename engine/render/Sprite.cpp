/*
 * Makes sprites from image files and shares them by resource path. Load finds the file, has
 * FromFile measure it and caches the result; Cut and With derive variants by copying an existing
 * sprite, so they read no file and never enter the cache.
 */
#include "engine/render/Sprite.h"

#include <array>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {

std::unordered_map<std::string, std::shared_ptr<const Sprite>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const Sprite>> c;
    return c;
}

// Resource paths name the sprite folder "Sprites/..."; on disk it is assets/sprites/.
std::string DiskPath(std::string_view path) {
    std::string p(path);
    if (p.rfind("Sprites/", 0) == 0) p[0] = 's';
    return p;
}

} // namespace

std::shared_ptr<const Sprite> Sprite::Load(std::string_view resourcePath) {
    // The key is the path as written, so "Sprites/a" and "sprites/a" get separate entries and
    // separate Sprite objects.
    const std::string key(resourcePath);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    static constexpr std::array<std::string_view, 2> kExtensions{".svg", ".png"};
    std::shared_ptr<const Sprite> sprite;
    if (auto file = Resources::Find(DiskPath(resourcePath), kExtensions)) {
        // Casting const away is sound because FromFile has just created a non-const Sprite that
        // nobody else holds yet. The name must be set before the sprite is cached and shared.
        auto made = std::const_pointer_cast<Sprite>(FromFile(*file));
        if (made) {
            made->m_name = key;
            sprite = made;
        }
    }
    cache[key] = sprite; // a miss is remembered too, so it is looked up (and logged) once
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::FromFile(const std::filesystem::path& file, SpriteRect rect, Vec2 pivot,
                                               float pixelsPerUnit, SpriteBorder border) {
    int w = 0, h = 0;
    // Sizes start at 0, so an image that yields no size is refused here and every sprite made has
    // a positive texture size.
    TextureCache::NaturalSize(file, w, h);
    if (w <= 0 || h <= 0) {
        Log::Error("cannot read the size of image " + file.string());
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->m_name = file.filename().string();
    s->m_file = file;
    s->m_textureSize = {static_cast<float>(w), static_cast<float>(h)};
    s->m_rect = rect.Empty() ? SpriteRect{0, 0, s->m_textureSize.x, s->m_textureSize.y} : rect;
    s->m_pivot = pivot;
    // Zero or negative falls back to 100, which also keeps WorldSize from dividing by zero.
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
    s->m_border = border;
    return s;
}

std::shared_ptr<const Sprite> Sprite::Cut(const Sprite& from, SpriteRect rect, Vec2 pivot, SpriteBorder border) {
    return from.With(rect, pivot, from.m_pixelsPerUnit, border);
}

std::shared_ptr<const Sprite> Sprite::With(SpriteRect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border) const {
    // Copying first carries over the name, file and texture size; only the settings below differ.
    auto s = std::make_shared<Sprite>(*this);
    s->m_rect = rect.Empty() ? SpriteRect{0, 0, m_textureSize.x, m_textureSize.y} : rect;
    s->m_pivot = pivot;
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
    s->m_border = border;
    return s;
}

// Sprites still held elsewhere stay alive through their shared pointers; the next Load of a path
// makes a new one.
void Sprite::ClearCache() { Cache().clear(); }

} // namespace eng
