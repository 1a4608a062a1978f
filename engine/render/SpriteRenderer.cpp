/*
 * Turns a renderer's public fields into the sprite it draws. GetSprite resolves in two steps,
 * first the base sprite for the path, then a variant with this renderer's settings, and keeps both
 * until a field changes. SetSprite fills the same state from a given sprite, and Render and
 * WorldSize go through GetSprite.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_DERIVED(SpriteRenderer, Renderer);

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& b) {
    b.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size)
        .Field("rect", &SpriteRenderer::rect)
        .Field("pivot", &SpriteRenderer::pivot)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .Field("border", &SpriteRenderer::border);
}

std::shared_ptr<const Sprite> SpriteRenderer::GetSprite() {
    // The fields are public and can change without notice, so each call compares them with the
    // values last resolved.
    if (m_resolved && m_resolvedPath == sprite && m_resolvedRect == rect && m_resolvedPivot == pivot &&
        m_resolvedPpu == pixelsPerUnit && m_resolvedBorder == border)
        return m_sprite;
    m_resolved = true;
    m_resolvedPath = sprite;
    m_resolvedRect = rect;
    m_resolvedPivot = pivot;
    m_resolvedPpu = pixelsPerUnit;
    m_resolvedBorder = border;
    // A change of rect or pivot alone keeps the base, including one given to SetSprite.
    if (sprite != m_basePath || !m_base) {
        m_basePath = sprite;
        m_base = sprite.empty() ? nullptr : Sprite::Load(sprite);
    }
    m_sprite.reset();
    if (!m_base) return nullptr;
    // With settings equal to the base's, the shared sprite is used directly instead of a copy per
    // renderer.
    if ((rect.Empty() || rect == m_base->Rect()) && pivot == m_base->Pivot() && pixelsPerUnit == m_base->PixelsPerUnit() &&
        border == m_base->Border())
        m_sprite = m_base;
    else m_sprite = m_base->With(rect, pivot, pixelsPerUnit, border);
    return m_sprite;
}

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> s) {
    m_base = s;
    m_sprite = std::move(s);
    if (!m_sprite) {
        sprite.clear();
        m_basePath.clear();
        m_resolved = false;
        return;
    }
    sprite = m_sprite->Name();
    // Marks the given sprite as the base for its own name; otherwise a later change of rect would
    // make GetSprite load that name as a resource path.
    m_basePath = sprite;
    rect = m_sprite->Rect();
    pivot = m_sprite->Pivot();
    pixelsPerUnit = m_sprite->PixelsPerUnit();
    border = m_sprite->Border();
    m_resolved = true;
    m_resolvedPath = sprite;
    m_resolvedRect = rect;
    m_resolvedPivot = pivot;
    m_resolvedPpu = pixelsPerUnit;
    m_resolvedBorder = border;
}

Vec2 SpriteRenderer::WorldSize() {
    Vec2 local = size;
    if (drawMode == SpriteDrawMode::Simple) {
        auto s = GetSprite();
        local = s ? s->WorldSize() : Vec2{};
    }
    const Vec3 scale = GetTransform().LossyScale();
    // Mirroring makes a scale negative but a size stays positive: 200 px at 100 per unit with x
    // scale -1.5 is 3 units wide.
    return {local.x * std::fabs(scale.x), local.y * std::fabs(scale.y)};
}

void SpriteRenderer::Render(RenderContext& context) {
    auto s = GetSprite();
    if (!s || color.a <= 0) return;
    const PixelTransform t = context.ToPixels(GetTransform().LocalToWorld());
    context.DrawSprite(*s, t, size, drawMode, color, flipX, flipY, &m_hint);
}

} // namespace eng
