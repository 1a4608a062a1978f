#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace eng {

class World;
class Object;
class Transform;
class Camera;
class SpriteRenderer;

/// How a rotation tween turns.
enum class RotateMode {
    Fast,          ///< the shortest way to the end angle (never more than 180 degrees per axis)
    FastBeyond360, ///< exactly end - start degrees, so 360 is a whole turn
};

/// Makes tweens. Every tween runs in the world's TweenSystem on scaled time (see Tween::SetUpdate),
/// eases with Ease::OutQuad unless told otherwise, reads its start value when it starts (after its
/// delay), and dies quietly once its target object is destroyed. Durations are in seconds.
///
///     Tweens::DOScale(obj.GetTransform(), 1.2f, 0.3f).SetLoops(2, LoopType::Yoyo);
///     Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f).SetTarget(obj);
///
/// Conveniences for the UI's images, texts and anchored positions build on To (or DOFade(Object&)
/// once the UI registers its colours with ColorAccess).
class Tweens {
public:
    // ---- any value through a getter and a setter ----
    /// Tweens a float, Vec2, Vec3 or Color from getter() (read at the start) to end through setter,
    /// in world (the current world when omitted). No target: call SetTarget to tie it to an object.
    template <class T, class Getter, class Setter>
    static Tween To(World& world, Getter getter, Setter setter, T end, float duration) {
        auto core = std::make_shared<detail::TweenCore>();
        core->duration = duration;
        auto from = std::make_shared<T>();
        core->start = [from, getter]() mutable { *from = static_cast<T>(getter()); };
        core->apply = [from, setter, end](float t) mutable { setter(LerpValue(*from, end, t)); };
        return Add(world, std::move(core));
    }
    template <class T, class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, T end, float duration) {
        return To<T>(CurrentWorld(), std::move(getter), std::move(setter), end, duration);
    }

    // ---- transforms (the target is the transform's object) ----
    /// World position to end (world units).
    static Tween DOMove(Transform& t, Vec3 end, float duration);
    /// World x (or y) only.
    static Tween DOMoveX(Transform& t, float end, float duration);
    static Tween DOMoveY(Transform& t, float end, float duration);
    /// Local position (parent space) to end.
    static Tween DOLocalMove(Transform& t, Vec3 end, float duration);
    static Tween DOLocalMoveX(Transform& t, float end, float duration);
    static Tween DOLocalMoveY(Transform& t, float end, float duration);
    /// Local scale to end (a number scales x and y, keeping z).
    static Tween DOScale(Transform& t, Vec3 end, float duration);
    static Tween DOScale(Transform& t, float end, float duration);
    /// World rotation about z to end degrees.
    static Tween DORotate(Transform& t, float zDegrees, float duration, RotateMode mode = RotateMode::Fast);
    /// World Euler rotation (degrees) to end.
    static Tween DORotate(Transform& t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
    /// Local rotation about z (or local Euler) to end degrees.
    static Tween DOLocalRotate(Transform& t, float zDegrees, float duration, RotateMode mode = RotateMode::Fast);
    static Tween DOLocalRotate(Transform& t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);

    // ---- punch and shake (local values; they end exactly where they started) ----
    /// Kicks the local position by punch (world units) and springs back, swinging vibrato times per
    /// second with a falling amplitude; elasticity 0..1 is how far it swings past the start on the way
    /// back (0: only between the start and the punch, 1: as far on the other side).
    static Tween DOPunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// As DOPunchPosition for the local scale (punch added to the scale).
    static Tween DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// As DOPunchPosition for the local Euler rotation (punch in degrees).
    static Tween DOPunchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// Shakes the local scale: vibrato jumps per second to random offsets up to strength per axis, each
    /// direction turned from the opposite of the last by up to randomness degrees (0..180); with fadeOut
    /// the offsets shrink to nothing by the end. Random numbers come from world.Rng() when the tween is
    /// made.
    static Tween DOShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                              bool fadeOut = true);
    static Tween DOShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                              bool fadeOut = true);
    /// As DOShakeScale for the local position (world units).
    static Tween DOShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                                 bool fadeOut = true);
    /// As DOShakeScale for the local Euler rotation (degrees).
    static Tween DOShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                                 bool fadeOut = true);

    // ---- colours and cameras ----
    /// The sprite's colour alpha to end (0..1), keeping its rgb.
    static Tween DOFade(SpriteRenderer& sprite, float end, float duration);
    /// The sprite's whole colour to end.
    static Tween DOColor(SpriteRenderer& sprite, Color end, float duration);
    /// The alpha of whatever draws the object (the first colour ColorAccess finds on it: a sprite, an
    /// armature, a world text, or a UI image or text once the UI registers them). An empty handle and a
    /// log line when it has none.
    static Tween DOFade(Object& object, float end, float duration);
    /// The colour of whatever draws the object, as DOFade(Object&).
    static Tween DOColor(Object& object, Color end, float duration);
    /// The camera's orthographic size (half the view height, world units) to end.
    static Tween DOOrthoSize(Camera& camera, float end, float duration);

    // ---- killing ----
    /// Kills every tween of the target object (not its children); see Tween::Kill. Returns how many.
    static int KillAll(Object& target, bool complete = false);
    /// True while some tween of the object is active.
    static bool IsTweening(Object& target);

    /// Interpolation of the tweenable types (t may leave 0..1 with the back curves).
    static float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
    static Vec2 LerpValue(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static Vec3 LerpValue(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Color LerpValue(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

private:
    static World& CurrentWorld();
    static Tween Add(World& world, std::shared_ptr<detail::TweenCore> core);
};

} // namespace eng
