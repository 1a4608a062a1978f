/*
 * Builds a small scene around one armature and sets its animations running in a cycle. The
 * armature is loaded first, its rest pose is then measured, and those bounds set the camera size,
 * the figure's position and the label's place. After that the playback drives itself: a closure
 * starts an animation, and the armature's complete event steps a shared counter and calls the
 * closure again. The function returns before any of this has played, so the closures hold what
 * they need themselves.
 */
#include "engine/anim/ArmatureViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/anim/Armature.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace eng {
namespace {

constexpr const char* kSceneName = "ArmatureViewer";

struct Bounds {
    // The extremes start inverted, so the first rectangle merged in replaces all four; until then
    // minX is greater than maxX, which is what Empty tests.
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
    bool Empty() const { return minX > maxX; }
};

// The rest pose's extent in world units, from every shown slot's picture around its pivot.
Bounds RestBounds(Armature& a) {
    Bounds b;
    for (const std::string& slot : a.SlotNames()) {
        Object* o = a.SlotObject(slot);
        auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr;
        if (!sr || sr->sprite.empty()) continue;
        const Vec2 size = sr->WorldSize();
        if (size.x <= 0 || size.y <= 0) continue;
        const Vec3 p = o->GetTransform().Position();
        // The pivot is a fraction of the size: a picture 2 wide at x = 3 with pivot 0.5 covers 2
        // to 4. No rotation is applied here.
        b.minX = std::min(b.minX, p.x - sr->pivot.x * size.x);
        b.maxX = std::max(b.maxX, p.x + (1 - sr->pivot.x) * size.x);
        b.minY = std::min(b.minY, p.y - sr->pivot.y * size.y);
        b.maxY = std::max(b.maxY, p.y + (1 - sr->pivot.y) * size.y);
    }
    return b;
}

// Rounds the play count up so the total lasts at least minSeconds: 2 s of a 0.8 s animation is
// 2.5, so 3 plays. The small subtraction keeps a ratio that float error left just above 4 from
// becoming 5. A duration of zero or less returns early, before the division.
int PlaysFor(const AnimationData& anim, float minSeconds) {
    if (anim.duration <= 0) return 1;
    return std::max(1, static_cast<int>(std::ceil(minSeconds / anim.duration - 1e-4f)));
}

} // namespace

int RunArmatureViewer(World& world, const std::string& name, const ArmatureViewerOptions& options) {
    world.LoadSceneFromJson({{"objects", nlohmann::json::array()}}, kSceneName);

    Object& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto* camera = cameraObject.AddComponent<Camera>();
    camera->backgroundColor = options.background;

    Object& figure = world.CreateObject(name);
    auto* armature = figure.AddComponent<Armature>();
    // By now the previous scene has been replaced, so a failed return leaves the world holding the
    // camera and this bare object. Data() is dereferenced below on the strength of this check.
    if (!armature->SetArmature(name)) {
        Log::Error("armature viewer: cannot show armature " + name);
        return 1;
    }
    const ArmatureData& data = *armature->Data();
    if (data.animations.empty()) {
        Log::Error("armature viewer: armature " + name + " has no animation");
        return 1;
    }

    // Frame the rest pose: centred, filling about half the view height, room below for the names.
    Bounds b = RestBounds(*armature);
    // With no measurable picture, a 2 by 2 box round the origin stands in, so the framing below
    // still has finite numbers.
    if (b.Empty()) b = {-1, -1, 1, 1};
    const float width = std::max(b.maxX - b.minX, 0.5f);
    const float height = std::max(b.maxY - b.minY, 0.5f);
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
    // orthographicSize is half the view's height, and the larger candidate wins so that both
    // dimensions fit. A figure 1.1 high asks for 1.0, filling 55 % of the height; one 1.4 wide at
    // aspect 1 also asks for 1.0, filling 70 % of the width.
    camera->orthographicSize = std::max(height * 0.5f / 0.55f, width * 0.5f / 0.7f / aspect);
    const float view = camera->orthographicSize;
    // Shifts the middle of the bounds to the origin, then up by 8 % of the half height. The bounds
    // were measured before this move, so it must stay after RestBounds.
    figure.GetTransform().SetPosition({-(b.minX + b.maxX) * 0.5f, -(b.minY + b.maxY) * 0.5f + view * 0.08f, 0});

    Ref<TextMesh> label;
    if (options.showNames) {
        Object& text = world.CreateObject("Label");
        text.GetTransform().SetPosition({0, -view * 0.8f, 0});
        auto* t = text.AddComponent<TextMesh>();
        t->fontSize = view * 100.0f * 0.09f;
        t->color = Color::Hex(0x4A2C2A);
        t->sortingOrder = 1000;
        label = Ref<TextMesh>(t);
    }

    // Plays animation i, names it, and moves on when it completes.
    auto index = std::make_shared<size_t>(0);
    auto playAt = [armature = Ref<Armature>(armature), label, index, name, minSeconds = options.minSecondsPerAnimation]() {
        Armature* a = armature.Get();
        if (!a || !a->Data() || a->Data()->animations.empty()) return;
        const auto& anims = a->Data()->animations;
        // The counter just grows and the modulo wraps it: with 3 animations, index 3 plays the
        // first again.
        const AnimationData& anim = anims[*index % anims.size()];
        a->Play(anim.name, PlaysFor(anim, minSeconds));
        if (TextMesh* t = label.Get()) t->text = name + "\n" + anim.name;
        Log::Info("armature viewer: " + name + " plays " + anim.name);
    };
    // Registered before the first playAt, so no completion can come before there is a listener for
    // it.
    armature->AddEventListener(Armature::kComplete, [index, playAt](const ArmatureEvent&) {
        ++*index;
        playAt();
    });
    playAt();
    return 0;
}

} // namespace eng
