#pragma once
#include <string>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "game/chores/framework/ControlPhaseData.h"
#include "game/chores/framework/TipSprite.h"
#include "game/core/Singleton.h"

/// The one gesture hint of a scene: an arrow or a finger placed on a touch target and turned to show
/// the gesture. Its picture hangs under the animationTip child, which plays the hint's clips; showing
/// and closing the hint switch that child on and off, so the singleton's own object stays active.
class Tips_Touch : public Singleton<Tips_Touch> {
    ENG_COMPONENT(Tips_Touch)
    static constexpr const char* kClipMove = "提示移动";
    static constexpr const char* kClipRotate = "提示旋转";
    static constexpr const char* kClipClick = "提示点击";
    static constexpr const char* kClipGoBack = "提示来回拖动";

    /// The animated child; it or a child of it draws the picture.
    eng::Ref<eng::ClipAnimation> animationTip;
    /// The straight arrow (unturned it points down).
    TipSprite spArrow{"Sprites/shared/hint_arrow", {0.5f, 0.5f}, -90};
    /// The curved arrow (unturned it shows a clockwise turn).
    TipSprite spRotateArrow{"Sprites/shared/hint_arrow_curved", {0.5f, 0.5f}, 0};
    /// The finger (pointing up, its tip on the spot).
    TipSprite spFinger{"Sprites/shared/hint_finger", {0.42f, 0.925f}, 0};

    static void Reflect(eng::TypeBuilder<Tips_Touch>& b);

    /// Tints the hint's picture.
    void ChangeArrowColor(eng::Color color);
    /// The hint for a gesture at a world position.
    void Show(eng::Vec2 pos, MoveType type);
    /// The back-and-forth drag hint, turned by angle degrees.
    void ShowGoBack(eng::Vec2 pos, float angle);
    /// The press hint with the straight arrow.
    void ShowClick(eng::Vec2 pos);
    /// A still finger, turned by angle degrees.
    void ShowFinger(eng::Vec2 pos, float angle);
    void Close();

    /// The renderer of the picture, or nullptr when the hint has none.
    eng::SpriteRenderer* Picture() const;
    /// True while the hint shows.
    bool IsShowing() const;

private:
    bool Place(eng::Vec2 pos, float angle);
    void SetPicture(const TipSprite& s);
    void PlayClip(const char* name);
};
