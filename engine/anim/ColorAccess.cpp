/*
 * Keeps an ordered list of providers and asks them in turn for an object's colour; sprites, texts
 * and armatures are registered during static initialisation.
 */
#include "engine/anim/ColorAccess.h"

#include <vector>

#include "engine/anim/Armature.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace eng {
namespace {

// Being a function-local static, the list is built on first use, so initialisers in other source
// files can register in whatever order they run.
std::vector<ColorAccess::Provider>& Providers() {
    static std::vector<ColorAccess::Provider> providers;
    return providers;
}

// The drawing components of the render module and this one.
[[maybe_unused]] const bool kSprites = ColorAccess::AddMember(&SpriteRenderer::color);
[[maybe_unused]] const bool kTexts = ColorAccess::AddMember(&TextMesh::color);
[[maybe_unused]] const bool kArmatures = ColorAccess::AddMember(&Armature::color);

} // namespace

void ColorAccess::AddProvider(Provider provider) {
    if (provider) Providers().push_back(std::move(provider));
}

std::optional<ColorAccess::Accessor> ColorAccess::Find(Object& object) {
    for (const auto& p : Providers())
        if (auto a = p(object)) return a;
    return std::nullopt;
}

} // namespace eng
