// Every scene's data against the touch rules of assets/sprites/PALETTE.md, measured at the reference
// screen (1920 x 1080) through the scene's camera as the child first sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "AssetFolders.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/chores/framework/ControlBase.h"
#include "game/chores/framework/FingerTouchControl.h"
#include "game/chores/framework/MoveItemBase.h"
#include "game/chores/rooms/CleanSpotCounter.h"
#include "game/chores/rooms/DirtSpotCounter.h"
#include "game/chores/rooms/MoveItemLaJi.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec2;

constexpr float kReferenceHeight = 1080;
constexpr float kMinTouchPx = 200;
constexpr float kBottomBandPx = 100;
/// Tags of the tools a finger moves over spots.
constexpr const char* kToolTag = "ObjBrush";

struct Box {
    Vec2 centre, size;
};

/// The collider's rectangle in world units (axis-aligned, scale applied; a polygon's bounding box);
/// nothing for other shapes.
std::optional<Box> ColliderBox(eng::Object& o) {
    const eng::Vec3 s = o.GetTransform().LossyScale();
    const eng::Vec3 p = o.GetTransform().Position();
    if (auto* b = o.GetComponent<eng::BoxCollider2D>())
        return Box{{p.x + b->offset.x * s.x, p.y + b->offset.y * s.y}, {std::fabs(b->size.x * s.x), std::fabs(b->size.y * s.y)}};
    if (auto* poly = o.GetComponent<eng::PolygonCollider2D>(); poly && !poly->points.empty()) {
        Vec2 lo = poly->points.front(), hi = lo;
        for (const Vec2& q : poly->points) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        const Vec2 mid{(lo.x + hi.x) / 2 + poly->offset.x, (lo.y + hi.y) / 2 + poly->offset.y};
        return Box{{p.x + mid.x * s.x, p.y + mid.y * s.y}, {std::fabs((hi.x - lo.x) * s.x), std::fabs((hi.y - lo.y) * s.y)}};
    }
    if (auto* c = o.GetComponent<eng::CircleCollider2D>()) {
        const float d = 2 * c->radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return Box{{p.x + c->offset.x * s.x, p.y + c->offset.y * s.y}, {d, d}};
    }
    return std::nullopt;
}

class SceneTouchTargets : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(tw->LoadSceneNow(GetParam()));
        tw.Step(2);
        camera = eng::Camera::Main();
    }
    /// Reference pixels per world unit through the scene's camera.
    float PxPerUnit() const { return kReferenceHeight / (2 * camera->orthographicSize); }
    /// Height of a world point above the bottom edge of the camera's view, in reference pixels.
    float PxAboveBottom(float worldY) const {
        const float bottom = camera->GetTransform().Position().y - camera->orthographicSize;
        return (worldY - bottom) * PxPerUnit();
    }
    /// Objects a finger presses, drags or holds in the world. A touch step is touched on its phases'
    /// targets, not on its own object.
    bool IsTouchPiece(eng::Object& o) const {
        if (o.GetComponent<MoveItemBase>() || o.CompareTag(kToolTag) || touchTargets.count(&o)) return true;
        return o.GetComponent<ControlBase>() && !o.GetComponent<FingerTouchControl>();
    }

    std::set<const eng::Object*> touchTargets;

    eng::test::TestWorld tw;
    eng::Camera* camera = nullptr;
};

TEST_P(SceneTouchTargets, PiecesAreLargeEnoughAndClearOfTheBottomEdge) {
    if (!camera) GTEST_SKIP() << "no world camera";
    std::set<std::string> spotTags;
    bool dirtSpots = false;
    tw->ForEachObject([&](eng::Object& o) {
        if (auto* c = o.GetComponent<CleanSpotCounter>()) spotTags.insert(c->SpotTag());
        dirtSpots = dirtSpots || o.GetComponent<DirtSpotCounter>();
        if (auto* step = o.GetComponent<FingerTouchControl>())
            for (const auto& phase : step->phaseData)
                if (phase.objTouchTarget) touchTargets.insert(phase.objTouchTarget.Get());
    });
    tw->ForEachObject([&](eng::Object& o) {
        const bool piece = IsTouchPiece(o);
        const bool spot = (!o.Tag().empty() && spotTags.count(o.Tag()) > 0) || (dirtSpots && DirtSpotCounter::IsSpot(o));
        if (!piece && !spot) return;
        const auto box = ColliderBox(o);
        ASSERT_TRUE(box) << o.Path() << " has no box, polygon or circle collider";
        const float w = box->size.x * PxPerUnit(), h = box->size.y * PxPerUnit();
        if (piece)
            EXPECT_TRUE(w >= kMinTouchPx - 0.5f && h >= kMinTouchPx - 0.5f)
                << o.Path() << ": touch area " << w << " x " << h << " px, below " << kMinTouchPx;
        EXPECT_GE(PxAboveBottom(box->centre.y), kBottomBandPx) << o.Path() << " sits in the bottom band";
    });
}

TEST_P(SceneTouchTargets, ABinTakesDropsOverAllOfItsPicture) {
    tw->ForEachObject([&](eng::Object& o) {
        if (!o.CompareTag(MoveItemLaJi::kBinTag)) return;
        const auto box = ColliderBox(o);
        auto* sprite = o.GetComponent<eng::SpriteRenderer>();
        ASSERT_TRUE(box && sprite) << o.Path();
        const Vec2 picture = sprite->WorldSize();
        EXPECT_GE(box->size.x + 1e-4f, picture.x) << o.Path();
        EXPECT_GE(box->size.y + 1e-4f, picture.y) << o.Path();
    });
}

TEST_P(SceneTouchTargets, ButtonsAreLargeEnoughAndClearOfTheBottomEdge) {
    // Measured in the units of the button's own canvas (pixels of its reference resolution), so a
    // portrait canvas (1080 wide) and a landscape one (1080 high) are held to the same 200 px.
    tw->ForEachObject([&](eng::Object& o) {
        auto* button = o.GetComponent<eng::Button>();
        auto* rect = o.GetComponent<eng::RectTransform>();
        if (!button || !rect) return;
        eng::Canvas* canvas = rect->GetCanvas();
        ASSERT_NE(canvas, nullptr) << o.Path();
        const float toReference = 1.0f / canvas->ScaleFactor();
        const auto corners = rect->GetWorldCorners();
        const float w = std::fabs(corners[2].x - corners[0].x) * toReference;
        const float h = std::fabs(corners[2].y - corners[0].y) * toReference;
        const float centreY = (corners[0].y + corners[2].y) / 2 * toReference;
        EXPECT_TRUE(w >= kMinTouchPx - 0.5f && h >= kMinTouchPx - 0.5f)
            << o.Path() << ": button " << w << " x " << h << " px, below " << kMinTouchPx;
        EXPECT_GE(centreY, kBottomBandPx) << o.Path() << " sits in the bottom band";
    });
}

std::vector<std::string> Scenes() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(kAssets / "scenes"))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneTouchTargets, ::testing::ValuesIn(Scenes()),
                         [](const auto& info) { return "scene" + std::to_string(info.index); });

} // namespace
