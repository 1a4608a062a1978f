#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "game/chores/framework/DrawEvent.h"

/// Painting with a tool: a press on a collider tagged "ObjBrush" starts a stroke, and every frame the
/// held pointer moves, brush stamps (copies of `brush`, children of this object) are laid along a
/// smooth curve about `radius` pixels apart, the tool picture follows, and the particles puff while
/// the finger moves quickly. Stamps and the tool are placed in local coordinates: relative to objMat
/// when it is set (so this object and the tool's parent stand where objMat is), else relative to the
/// world origin.
class DrawMask : public eng::Component {
    ENG_COMPONENT(DrawMask)
    /// Tag of the tool's handle.
    static constexpr const char* kHandleTag = "ObjBrush";
    /// Moves of at most this many pixels lay nothing.
    static constexpr float kMinMove = 0.5f;
    /// Moves of more than this many pixels a frame puff particles.
    static constexpr float kQuickMove = 2.0f;
    /// Stamps one spot (a square of half the spacing) holds at most: going over a painted place again
    /// lays nothing more there, so a long scribble over one picture needs a bounded number of stamps
    /// and looks the same (the stamps that would be added sit on ones already there).
    static constexpr int kStampsPerSpot = 2;

    /// Scale of every stamp, and their spacing along a stroke in pixels; default 0.5.
    float radius = 0.5f;
    /// The stamp template (an object of the scene, usually inactive).
    eng::Ref<eng::Object> brush;
    /// The tool picture that follows the stroke; may be empty.
    eng::Ref<eng::Object> objHandler;
    /// The painted picture; may be empty.
    eng::Ref<eng::Object> objMat;
    /// Played while the finger moves quickly; may be empty.
    eng::Ref<eng::ParticleSystem> _ps;
    /// No start hint.
    bool IsHideTips = false;
    /// Offset from the tool picture to the stamps (where the tool works).
    eng::Vec2 ColOffset;
    std::string AudioName;

    DrawEvent onStartDraw;
    DrawEvent onEndDraw;
    DrawEvent drawing;

    static void Reflect(eng::TypeBuilder<DrawMask>& b);
    void Start() override;
    void Update() override;

    /// The points of one curve piece from mid to end, bent toward start: segments + 1 points.
    static std::vector<eng::Vec2> Beizier(eng::Vec2 start, eng::Vec2 mid, eng::Vec2 end, int segments);

    bool IsDrawing() const { return startDraw; }
    const std::vector<eng::Ref<eng::Object>>& ActiveBrushes() const { return activeBrushes; }

private:
    /// Lays a stamp at a screen point unless its spot is full; last: the tool comes to the point too.
    void LayStamp(eng::Vec2 screen, bool last);

    bool startDraw = false;
    bool twoPoints = false;
    eng::Vec2 lastPos;
    eng::Vec2 penultPos;
    std::vector<eng::Ref<eng::Object>> brushesPool;
    std::vector<eng::Ref<eng::Object>> activeBrushes;
    /// Stamps laid per spot (screen position / half the spacing), for kStampsPerSpot.
    std::unordered_map<uint64_t, int> m_stampsAt;
    eng::Vec2 _prePos;
};
