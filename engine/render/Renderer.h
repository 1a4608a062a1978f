#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

class RenderContext;

/// Base of everything the render system draws in the world (sprites, text, particles, lines). Drawn
/// in order of sortingLayer, then sortingOrder, then depth (larger world z, further from the camera,
/// first), then creation. Only enabled renderers on active objects are drawn.
class Renderer : public Component {
    ENG_COMPONENT(Renderer)
    /// Coarse draw order: lower layers draw first; default 0.
    int sortingLayer = 0;
    /// Draw order within the layer: lower first; default 0.
    int sortingOrder = 0;

    Renderer();
    ~Renderer() override;
    static void Reflect(TypeBuilder<Renderer>& b);

    /// Draws this renderer for the current frame. Called by the render system only.
    virtual void Render(RenderContext& context) = 0;
    /// Increases with every renderer made: the last tie-break of the draw order.
    uint64_t CreationIndex() const { return m_creation; }
    /// The renderers enabled on active objects, in any world, in no particular order. Each one adds
    /// itself when it becomes live and removes itself when it stops (before it can be destroyed), so
    /// the list never holds a dead pointer.
    static const std::vector<Renderer*>& Live();

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    void Unlist();
    uint64_t m_creation;
    bool m_listed = false;
};

} // namespace eng
