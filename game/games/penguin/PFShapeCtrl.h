#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

/// A shape of the penguin puzzle while it is being placed: it turns see-through and refuses to drop
/// while it overlaps anything, asks for the hand hint after 10 s, and falls when dropped.
class PFShapeCtrl : public eng::Component {
    ENG_COMPONENT(PFShapeCtrl)
    /// Seconds from the shape's creation to the hand hint.
    static constexpr float kTipsSeconds = 10;

    /// The guide points ("Point1", "Point2", ...); two unless the scene gives another length.
    std::vector<eng::Ref<eng::Object>> _pos = std::vector<eng::Ref<eng::Object>>(2);
    eng::Ref<eng::SpriteRenderer> _sprite;
    eng::Color _color = eng::Color::White();
    int _count = 0;
    float _time = 0;
    bool _isTips = false;

    static void Reflect(eng::TypeBuilder<PFShapeCtrl>& b);
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

    /// Makes the shape solid and dynamic: it falls and collides.
    void Whereabouts();
    const std::vector<eng::Ref<eng::Object>>& GetPos() const { return _pos; }
    /// Fills _pos from the children "Point1", "Point2", ... (done before the first frame, and early by
    /// the hand that needs the points at once).
    void CollectPoints();

private:
    void SetOverlapLook(bool overlapping);
    bool m_collected = false;
};
