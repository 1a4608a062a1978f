#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

/// The drop button of the penguin puzzle, and the hand that gives out the level's shapes: one at a
/// time, each moved by the player (mouse drag on the desktop, a finger on a phone) within the placing
/// area and dropped by the button or a double tap. Guide lines under the shape show where it would land.
class PFOnClickCtrl : public eng::Component {
    ENG_COMPONENT(PFOnClickCtrl)
    /// Where a new shape comes to rest and the placing area around it, world units.
    static constexpr float kArriveX = 0, kArriveY = 2;
    static constexpr float kMinX = -9, kMaxX = 9, kMinY = 2, kMaxY = 5;
    /// x of the button when offered, and when slid out of sight.
    static constexpr float kShownX = 0, kHiddenX = 15;

    /// Mouse control when true, touch control when false.
    bool IsComputer = false;
    /// Templates by kind: triangle, circle, barrel, fish bucket, rectangle.
    std::vector<eng::Ref<eng::Object>> _shapePres;
    eng::Ref<eng::Object> _shape;
    int _index = 0;
    bool _isOnClick = false;
    bool _isShape = false;
    /// The guide lines; they share one parent that is shown and hidden as a whole.
    std::vector<eng::Ref<eng::SpriteRenderer>> _dottedLines;
    std::vector<eng::Ref<eng::Object>> _points;
    std::vector<std::string> _types;
    float _acidRainTime = 0;
    eng::Vec2 _offset{0, 0};

    static void Reflect(eng::TypeBuilder<PFOnClickCtrl>& b);
    void Update() override;
    void OnMouseDown() override;

    /// Hands out the next shape, or, when the list is used up, starts the countdown to the sun.
    void CreateShape();
    void OnSetType(const std::vector<std::string>& type, float time);
    void SetIsShape(bool isShape);
    /// Drops the current shape and asks for the next.
    void Whereabouts();
    void TipsDottedLines();
    void Computer();
    void Phone();

    /// Template index of a kind name; -1 for a name that is none of the five.
    static int KindIndex(const std::string& kind);
    /// A target position held inside the placing area.
    static eng::Vec2 Clamp(eng::Vec2 p);

private:
    void SlideButton(float x);
    /// The pointer went down on the play field and is still held. A zero _offset cannot stand for "not
    /// grabbed": a press right on the shape's centre gives exactly that offset and must still drag it.
    bool m_grabbed = false;
    eng::Vec2 PointerWorld(eng::Vec2 screen) const;
};
