#include "engine/render/RenderSystem.h"

namespace eng {

// The page always has its canvas to draw on.
bool RenderSystem::DisplayAvailable() { return true; }

} // namespace eng
