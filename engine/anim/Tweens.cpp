/*
 * Builds tween cores for transforms, cameras, sprites and coloured objects and hands them to the
 * TweenSystem of the world concerned. A core carries two closures: start reads the current value
 * into shared storage, and apply writes the value for a progress k, so start has to run before
 * apply. The transform functions choose a getter and setter pair and pass it to one of the core
 * builders, while colours and cameras go through To and then set a target and a guard. Transform
 * closures look their object up through a Ref on each call and do nothing once it is gone.
 */
#include "engine/anim/Tweens.h"

#include <cassert>
#include <cmath>
#include <vector>

#include "engine/anim/ColorAccess.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {
namespace {

using Core = detail::TweenCore;

// A core tied to a transform's object.
std::shared_ptr<Core> TransformCore(Transform& t, float duration) {
    auto core = std::make_shared<Core>();
    core->duration = duration;
    // TweenSystem compares targets only on cores with hasTarget set, so both fields are needed for
    // KillAll and IsTweening to find the tween by its object.
    core->hasTarget = true;
    core->target = Ref<Object>(&t.GetObject());
    return core;
}

// Tweens one Vec3 property of a transform between a start read at the start and an end.
template <class Get, class Set>
std::shared_ptr<Core> Vec3Core(Transform& t, float duration, Get get, Set set, Vec3 end) {
    auto core = TransformCore(t, duration);
    Ref<Object> obj(&t.GetObject());
    // Shared between the two closures: it is how the value read by start reaches apply.
    auto from = std::make_shared<Vec3>();
    core->start = [obj, from, get] {
        if (Object* o = obj.Get()) *from = get(o->GetTransform());
    };
    core->apply = [obj, from, set, end](float k) {
        if (Object* o = obj.Get()) set(o->GetTransform(), Tweens::LerpValue(*from, end, k));
    };
    return core;
}

// As Vec3Core for one axis (0 x, 1 y) of a Vec3 property.
template <class Get, class Set>
std::shared_ptr<Core> AxisCore(Transform& t, float duration, Get get, Set set, int axis, float end) {
    auto core = TransformCore(t, duration);
    Ref<Object> obj(&t.GetObject());
    auto from = std::make_shared<float>();
    core->start = [obj, from, get, axis] {
        if (Object* o = obj.Get()) {
            Vec3 v = get(o->GetTransform());
            *from = axis == 0 ? v.x : v.y;
        }
    };
    core->apply = [obj, from, get, set, axis, end](float k) {
        if (Object* o = obj.Get()) {
            // Reads the whole vector again on each step and replaces one component, so the other
            // axes keep what other code or another tween wrote. An x tween and a y tween can
            // therefore run on one object together.
            Vec3 v = get(o->GetTransform());
            (axis == 0 ? v.x : v.y) = Tweens::LerpValue(*from, end, k);
            set(o->GetTransform(), v);
        }
    };
    return core;
}

// From 350 to 10 degrees, Fast gives +20 (the short way over 360) and FastBeyond360 gives -340.
float RotationDelta(float from, float to, RotateMode mode) { return mode == RotateMode::Fast ? DeltaAngle(from, to) : to - from; }

template <class Get, class Set>
std::shared_ptr<Core> RotateCore(Transform& t, float duration, Get get, Set set, Vec3 end, RotateMode mode, bool zOnly) {
    auto core = TransformCore(t, duration);
    Ref<Object> obj(&t.GetObject());
    auto from = std::make_shared<Vec3>();
    // The turn is stored as a difference, because the way round depends on the start angle, which
    // is known only when the tween starts.
    auto delta = std::make_shared<Vec3>();
    core->start = [obj, from, delta, get, end, mode, zOnly] {
        Object* o = obj.Get();
        if (!o) return;
        *from = get(o->GetTransform());
        // With zOnly the x and y of end are ignored: the target takes them from the start angles,
        // so their deltas come out as 0.
        Vec3 target = zOnly ? Vec3{from->x, from->y, end.z} : end;
        *delta = {RotationDelta(from->x, target.x, mode), RotationDelta(from->y, target.y, mode),
                  RotationDelta(from->z, target.z, mode)};
    };
    core->apply = [obj, from, delta, set](float k) {
        // Goes by start plus delta and not towards end, so a Fast turn from 350 to 10 runs up to
        // 370, the same direction as 10, without swinging back through 180.
        if (Object* o = obj.Get()) set(o->GetTransform(), *from + *delta * k);
    };
    return core;
}

// The punch motion: swings = half oscillations over the whole tween, amplitude falling linearly to 0;
// the swings away from the punch direction are scaled by elasticity.
float PunchWave(float t, int swings, float elasticity) {
    // The offset is exactly zero at both ends, so the last step puts the start value back without
    // a rounding error from the sine.
    if (t <= 0 || t >= 1) return 0;
    // With 10 swings the first peak is at t = 0.05, where the sine is 1 and the result 0.95. At t
    // = 0.15 the sine is -1, and an elasticity of 0.5 gives -0.5 * 0.85 = -0.425.
    float w = std::sin(kPi * static_cast<float>(swings) * t);
    if (w < 0) w *= elasticity;
    return w * (1.0f - t);
}

template <class Get, class Set>
std::shared_ptr<Core> PunchCore(Transform& t, float duration, Get get, Set set, Vec3 punch, int vibrato, float elasticity) {
    auto core = TransformCore(t, duration);
    // The wave shapes the motion and its decay by itself, so it is not eased on top.
    core->useEase = false;
    Ref<Object> obj(&t.GetObject());
    auto from = std::make_shared<Vec3>();
    // A whole number of half oscillations makes the sine end on a zero crossing. A vibrato of 10
    // over 0.26 s gives 2.6, rounded to 3; a very short tween still gets one swing.
    const int swings = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 1)) * duration)));
    elasticity = Clamp01(elasticity);
    core->start = [obj, from, get] {
        if (Object* o = obj.Get()) *from = get(o->GetTransform());
    };
    core->apply = [obj, from, set, punch, swings, elasticity](float k) {
        if (Object* o = obj.Get()) set(o->GetTransform(), *from + punch * PunchWave(k, swings, elasticity));
    };
    return core;
}

// The shake path: offsets at evenly spaced points, the last one zero, joined by straight lines.
std::vector<Vec3> ShakePoints(Random& rng, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    // Rounds down, but keeps at least one random point before the closing zero. A vibrato of 10
    // over 0.5 s gives 5 points, four random and one zero.
    const int n = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 1)) * duration));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(n));
    float angle = rng.Float(0, 360);
    for (int i = 0; i < n - 1; ++i) {
        // Each direction is the opposite of the last, turned by up to randomness. After 30 degrees
        // with randomness 90 the next lies between -240 and -60; with randomness 0 the points
        // alternate along one line.
        if (i > 0) angle = angle - 180.0f + rng.Float(-randomness, randomness);
        // For n = 5 the four random points are scaled by 1, 0.8, 0.6 and 0.4, and the closing zero
        // finishes the fade.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
        const float c = std::cos(angle * kDeg2Rad) * fade;
        const float s = std::sin(angle * kDeg2Rad) * fade;
        // The directions are two-dimensional: z shares the cosine with x, so those two axes move
        // in step.
        points.push_back({strength.x * c, strength.y * s, strength.z * c});
    }
    points.push_back({0, 0, 0});
    return points;
}

template <class Get, class Set>
std::shared_ptr<Core> ShakeCore(Transform& t, float duration, Get get, Set set, Vec3 strength, int vibrato, float randomness,
                                bool fadeOut) {
    auto core = TransformCore(t, duration);
    core->useEase = false;
    Ref<Object> obj(&t.GetObject());
    auto from = std::make_shared<Vec3>();
    // The path is drawn once, here, so each pass over k follows the same points. Copies of the
    // closure share the one vector.
    auto points = std::make_shared<std::vector<Vec3>>(
        ShakePoints(t.GetObject().GetWorld().Rng(), duration, strength, vibrato, randomness, fadeOut));
    core->start = [obj, from, get] {
        if (Object* o = obj.Get()) *from = get(o->GetTransform());
    };
    core->apply = [obj, from, set, points](float k) {
        Object* o = obj.Get();
        if (!o) return;
        const auto& p = *points;
        // Splits the progress into one equal segment per point. With 5 points, k = 0.5 gives x =
        // 2.5, so i = 2 and the offset is halfway from p[1] to p[2].
        const float x = Clamp01(k) * static_cast<float>(p.size());
        // At k = 1, x equals the number of points; holding the index at the last one gives a
        // fraction of 1, which lands on the closing zero.
        const size_t i = std::min(static_cast<size_t>(x), p.size() - 1);
        // The first segment starts from no offset, so the shake leaves the start value without a
        // jump.
        const Vec3 a = i == 0 ? Vec3{} : p[i - 1];
        const Vec3 offset = Vec3::Lerp(a, p[i], std::min(1.0f, x - static_cast<float>(i)));
        set(o->GetTransform(), *from + offset);
    };
    return core;
}

// These wrappers give each property the same free function shape, so the core builders can take
// any of them as get and set. The pair chosen decides whether a tween works in world or local
// space.
Vec3 GetPosition(Transform& t) { return t.Position(); }
void SetPosition(Transform& t, Vec3 v) { t.SetPosition(v); }
Vec3 GetLocalPosition(Transform& t) { return t.LocalPosition(); }
void SetLocalPosition(Transform& t, Vec3 v) { t.SetLocalPosition(v); }
Vec3 GetLocalScale(Transform& t) { return t.LocalScale(); }
void SetLocalScale(Transform& t, Vec3 v) { t.SetLocalScale(v); }
Vec3 GetEuler(Transform& t) { return t.Euler(); }
void SetEuler(Transform& t, Vec3 v) { t.SetEuler(v); }
Vec3 GetLocalEuler(Transform& t) { return t.LocalEuler(); }
void SetLocalEuler(Transform& t, Vec3 v) { t.SetLocalEuler(v); }

} // namespace

World& Tweens::CurrentWorld() {
    World* w = World::Current();
    // The overload of To without a world may be called only while a world is current; the assert
    // checks this in builds without NDEBUG.
    assert(w && "Tweens::To without a world needs a current world");
    return *w;
}

Tween Tweens::Add(World& world, std::shared_ptr<detail::TweenCore> core) { return world.Sys<TweenSystem>().Add(std::move(core)); }

Tween Tweens::DOMove(Transform& t, Vec3 end, float duration) {
    return Add(t.GetObject().GetWorld(), Vec3Core(t, duration, GetPosition, SetPosition, end));
}
Tween Tweens::DOMoveX(Transform& t, float end, float duration) {
    return Add(t.GetObject().GetWorld(), AxisCore(t, duration, GetPosition, SetPosition, 0, end));
}
Tween Tweens::DOMoveY(Transform& t, float end, float duration) {
    return Add(t.GetObject().GetWorld(), AxisCore(t, duration, GetPosition, SetPosition, 1, end));
}
Tween Tweens::DOLocalMove(Transform& t, Vec3 end, float duration) {
    return Add(t.GetObject().GetWorld(), Vec3Core(t, duration, GetLocalPosition, SetLocalPosition, end));
}
Tween Tweens::DOLocalMoveX(Transform& t, float end, float duration) {
    return Add(t.GetObject().GetWorld(), AxisCore(t, duration, GetLocalPosition, SetLocalPosition, 0, end));
}
Tween Tweens::DOLocalMoveY(Transform& t, float end, float duration) {
    return Add(t.GetObject().GetWorld(), AxisCore(t, duration, GetLocalPosition, SetLocalPosition, 1, end));
}
Tween Tweens::DOScale(Transform& t, Vec3 end, float duration) {
    return Add(t.GetObject().GetWorld(), Vec3Core(t, duration, GetLocalScale, SetLocalScale, end));
}
// The end z is read now, when the tween is made, whereas the start scale is read when it starts.
Tween Tweens::DOScale(Transform& t, float end, float duration) { return DOScale(t, Vec3{end, end, t.LocalScale().z}, duration); }
Tween Tweens::DORotate(Transform& t, float zDegrees, float duration, RotateMode mode) {
    // The zeros for x and y are only fillers, as zOnly = true makes RotateCore keep the start
    // angles there.
    return Add(t.GetObject().GetWorld(), RotateCore(t, duration, GetEuler, SetEuler, {0, 0, zDegrees}, mode, true));
}
Tween Tweens::DORotate(Transform& t, Vec3 euler, float duration, RotateMode mode) {
    return Add(t.GetObject().GetWorld(), RotateCore(t, duration, GetEuler, SetEuler, euler, mode, false));
}
Tween Tweens::DOLocalRotate(Transform& t, float zDegrees, float duration, RotateMode mode) {
    return Add(t.GetObject().GetWorld(), RotateCore(t, duration, GetLocalEuler, SetLocalEuler, {0, 0, zDegrees}, mode, true));
}
Tween Tweens::DOLocalRotate(Transform& t, Vec3 euler, float duration, RotateMode mode) {
    return Add(t.GetObject().GetWorld(), RotateCore(t, duration, GetLocalEuler, SetLocalEuler, euler, mode, false));
}

Tween Tweens::DOPunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    // Each step writes the start value plus an offset. Another tween on the same local property is
    // therefore overwritten rather than added to, and the one later in the system's list wins.
    return Add(t.GetObject().GetWorld(), PunchCore(t, duration, GetLocalPosition, SetLocalPosition, punch, vibrato, elasticity));
}
Tween Tweens::DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Add(t.GetObject().GetWorld(), PunchCore(t, duration, GetLocalScale, SetLocalScale, punch, vibrato, elasticity));
}
Tween Tweens::DOPunchRotation(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Add(t.GetObject().GetWorld(), PunchCore(t, duration, GetLocalEuler, SetLocalEuler, punch, vibrato, elasticity));
}
Tween Tweens::DOShakeScale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Add(t.GetObject().GetWorld(),
               ShakeCore(t, duration, GetLocalScale, SetLocalScale, strength, vibrato, randomness, fadeOut));
}
Tween Tweens::DOShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    // Strength 0 on z keeps the depth scale still when a single number is given.
    return DOShakeScale(t, duration, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
}
Tween Tweens::DOShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Add(t.GetObject().GetWorld(),
               ShakeCore(t, duration, GetLocalPosition, SetLocalPosition, strength, vibrato, randomness, fadeOut));
}
Tween Tweens::DOShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Add(t.GetObject().GetWorld(),
               ShakeCore(t, duration, GetLocalEuler, SetLocalEuler, strength, vibrato, randomness, fadeOut));
}

Tween Tweens::DOOrthoSize(Camera& camera, float end, float duration) {
    Ref<Camera> cam(&camera);
    Tween tw = To<float>(
        camera.GetWorld(), [cam] { return cam ? cam->orthographicSize : 0.0f; },
        [cam](float v) {
            if (Camera* c = cam.Get()) c->orthographicSize = v;
        },
        end, duration);
    // To makes a core without a target, so it is set here for KillAll and IsTweening to find the
    // tween by object.
    tw.SetTarget(camera.GetObject());
    // The target is the object, while the guard names the component that the closures write to.
    tw.Core()->guard = Ref<Component>(&camera);
    return tw;
}

Tween Tweens::DOFade(SpriteRenderer& sprite, float end, float duration) {
    Ref<SpriteRenderer> sr(&sprite);
    Tween tw = To<float>(
        sprite.GetWorld(), [sr] { return sr ? sr->color.a : 0.0f; },
        [sr](float a) {
            // Writes alpha alone, so rgb changes made by other code during the fade stay.
            if (SpriteRenderer* s = sr.Get()) s->color.a = a;
        },
        end, duration);
    tw.SetTarget(sprite.GetObject());
    tw.Core()->guard = Ref<Component>(&sprite);
    return tw;
}

Tween Tweens::DOColor(SpriteRenderer& sprite, Color end, float duration) {
    Ref<SpriteRenderer> sr(&sprite);
    Tween tw = To<Color>(
        sprite.GetWorld(), [sr] { return sr ? sr->color : Color::White(); },
        [sr](Color c) {
            // Writes alpha too, so a DOFade running on the same sprite competes with this tween
            // for that channel.
            if (SpriteRenderer* s = sr.Get()) s->color = c;
        },
        end, duration);
    tw.SetTarget(sprite.GetObject());
    tw.Core()->guard = Ref<Component>(&sprite);
    return tw;
}

Tween Tweens::DOFade(Object& object, float end, float duration) {
    auto acc = ColorAccess::Find(object);
    if (!acc) {
        Log::Warning("DOFade: " + object.Name() + " has nothing with a colour");
        return Tween();
    }
    // Copied out of acc, a local, so the closures own their accessors after this function returns.
    auto get = acc->get;
    auto set = acc->set;
    Tween tw = To<float>(
        object.GetWorld(), [get] { return get().a; },
        [get, set](float a) {
            // The accessors handle whole colours, so the current one is read again on each step
            // and only its alpha replaced.
            Color c = get();
            c.a = a;
            set(c);
        },
        end, duration);
    tw.SetTarget(object);
    tw.Core()->guard = acc->component;
    return tw;
}

Tween Tweens::DOColor(Object& object, Color end, float duration) {
    auto acc = ColorAccess::Find(object);
    if (!acc) {
        Log::Warning("DOColor: " + object.Name() + " has nothing with a colour");
        return Tween();
    }
    // Here the tweened value is the whole colour, so the accessors serve directly as getter and
    // setter.
    Tween tw = To<Color>(object.GetWorld(), acc->get, acc->set, end, duration);
    tw.SetTarget(object);
    tw.Core()->guard = acc->component;
    return tw;
}

int Tweens::KillAll(Object& target, bool complete) {
    // FindSys may return null, in a world that has no tween system; there is then nothing to kill
    // and the answer is 0.
    auto* sys = target.GetWorld().FindSys<TweenSystem>();
    return sys ? sys->KillAll(target, complete) : 0;
}

bool Tweens::IsTweening(Object& target) {
    auto* sys = target.GetWorld().FindSys<TweenSystem>();
    return sys && sys->IsTweening(target);
}

} // namespace eng
