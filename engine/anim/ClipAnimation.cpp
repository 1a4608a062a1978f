/*
 * Loads keyframed clips, runs a clock for the current one and writes its sampled values to the
 * object and its descendants. Play selects a clip and poses its first moment; each Animate then
 * advances m_time, folds it into the clip's length with WrapTime and hands it to Apply. Apply
 * keeps one Bound entry per channel, so child paths are not searched for on every frame. m_current
 * and m_boundClip are raw pointers to clips owned by m_clips, and must be cleared before such a
 * clip is released.
 */
#include "engine/anim/ClipAnimation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER(ClipAnimation);

void ClipAnimation::Reflect(TypeBuilder<ClipAnimation>& b) {
    b.Field("clips", &ClipAnimation::clips)
        .Field("clipFiles", &ClipAnimation::clipFiles)
        .Field("clip", &ClipAnimation::clip)
        .Field("playAutomatically", &ClipAnimation::playAutomatically);
    // PlayOp and PlayQueuedOp wrap the public methods, taking an owned string and dropping the
    // bool result.
    b.Op("Play", &ClipAnimation::PlayOp).Op("PlayQueued", &ClipAnimation::PlayQueuedOp).Op("Stop", &ClipAnimation::Stop);
}

void ClipAnimation::Awake() { EnsureLoaded(); }

void ClipAnimation::Start() {
    EnsureLoaded();
    // m_everPlayed keeps the automatic clip from overriding one that other code played before
    // Start.
    if (playAutomatically && !m_everPlayed && !m_clips.empty()) Play(clip);
}

void ClipAnimation::EnsureLoaded() {
    if (m_loaded) return;
    // Set before loading, so malformed data is parsed and logged once rather than on each call.
    m_loaded = true;
    if (!clips.is_null()) {
        std::string error;
        auto inline_ = AnimationClip::FromJson(clips, &error);
        if (inline_.empty()) Log::Error("ClipAnimation on " + GetObject().Name() + ": clips are malformed: " + error);
        for (auto& c : inline_) AddClip(std::move(c));
    }
    // Files come after the inline clips, so a file clip with the same name takes the inline one's
    // place.
    for (const std::string& file : clipFiles)
        for (auto& c : AnimationClip::Load(file)) AddClip(std::move(c));
}

// A replacement keeps the old clip's slot in the list, so replacing the first clip leaves its
// successor as the default.
void ClipAnimation::AddClip(std::shared_ptr<const AnimationClip> c) {
    if (!c) return;
    for (auto& existing : m_clips) {
        if (existing->name == c->name) {
            // The assignment below may destroy the old clip, so playback stops first. Clearing
            // m_boundClip also prevents a later clip at the same address from passing for the one
            // already bound.
            if (m_current == existing.get()) Stop();
            if (m_boundClip == existing.get()) m_boundClip = nullptr;
            existing = std::move(c);
            return;
        }
    }
    m_clips.push_back(std::move(c));
}

const AnimationClip* ClipAnimation::FindClip(std::string_view name) const {
    if (name.empty()) return m_clips.empty() ? nullptr : m_clips.front().get();
    for (const auto& c : m_clips)
        if (c->name == name) return c.get();
    return nullptr;
}

std::vector<std::string> ClipAnimation::ClipNames() const {
    std::vector<std::string> out;
    for (const auto& c : m_clips) out.push_back(c->name);
    return out;
}

bool ClipAnimation::Play(std::string_view name) {
    EnsureLoaded();
    const AnimationClip* c = FindClip(name);
    if (!c) {
        Log::Warning("ClipAnimation.Play: " + GetObject().Name() + " has no clip \"" + std::string(name) + "\"");
        return false;
    }
    m_everPlayed = true;
    m_queue.clear();
    m_current = c;
    m_time = 0;
    Apply(*c, 0);
    return true;
}

bool ClipAnimation::PlayQueued(std::string_view name) {
    EnsureLoaded();
    if (!FindClip(name)) {
        Log::Warning("ClipAnimation.PlayQueued: " + GetObject().Name() + " has no clip \"" + std::string(name) + "\"");
        return false;
    }
    if (!m_current) return Play(name);
    // Queued by name, so the clip is looked up when its turn comes and a replacement made
    // meanwhile is the one played.
    m_queue.emplace_back(name);
    return true;
}

void ClipAnimation::Stop() {
    m_current = nullptr;
    m_time = 0;
    m_queue.clear();
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    const AnimationClip* c = m_current;
    // An empty name asks about the first clip, not about whichever clip is playing.
    return c && (name.empty() ? c == FindClip({}) : c->name == name);
}

// Leaves m_current and m_time alone, so a clip that is playing writes its own pose again at the
// next Animate.
bool ClipAnimation::Sample(std::string_view name, float time) {
    EnsureLoaded();
    const AnimationClip* c = FindClip(name);
    if (!c) return false;
    Apply(*c, WrapTime(*c, time));
    return true;
}

// Folds running time into the clip. For a length of 2, time 5 gives 1 in Loop, and time 3 gives 1
// in PingPong, on the way back (4 - 3). A length of zero returns early because fmod by zero yields
// NaN.
float ClipAnimation::WrapTime(const AnimationClip& c, double t) {
    const double len = c.length;
    if (len <= 0) return 0;
    switch (c.wrapMode) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return static_cast<float>(std::min(t, len));
    case WrapMode::Loop: return static_cast<float>(std::fmod(t, len));
    case WrapMode::PingPong: {
        const double u = std::fmod(t, 2 * len);
        return static_cast<float>(u <= len ? u : 2 * len - u);
    }
    }
    return 0;
}

void ClipAnimation::Animate(float dt) {
    const AnimationClip* c = m_current;
    if (!c || dt <= 0) return;
    m_time += dt;
    // Tested before wrapping, so the exact end pose is applied even when the frame overshoots it.
    if (c->wrapMode == WrapMode::Once && m_time >= c->length) {
        Apply(*c, c->length);
        m_current = nullptr;
        if (!m_queue.empty()) {
            // Play clears m_queue, so the remaining names and the next name are copied out first.
            // With b and c queued, b starts and the queue is then put back as just c.
            std::vector<std::string> rest(m_queue.begin() + 1, m_queue.end());
            const std::string next = m_queue.front();
            Play(next);
            m_queue = std::move(rest);
        }
        return;
    }
    Apply(*c, WrapTime(*c, m_time));
}

void ClipAnimation::Bind(const AnimationClip& c) {
    // Replaying the clip already bound keeps its lookups; changing to another clip discards them
    // all.
    if (m_boundClip == &c) return;
    m_boundClip = &c;
    m_bound.assign(c.channels.size(), Bound{});
}

void ClipAnimation::Apply(const AnimationClip& c, float t) {
    Bind(c);
    Object& self = GetObject();
    for (size_t i = 0; i < c.channels.size(); ++i) {
        const ClipChannel& ch = c.channels[i];
        Bound& b = m_bound[i];
        // Paths are looked up once per play of a clip and again if the object they found goes away.
        if (!b.resolved || !b.object) {
            Object* o = ch.path.empty() ? &self : self.FindDescendant(ch.path);
            if (!o) {
                // Only the first failure is logged, but the search is repeated on each Apply, so a
                // child created later is still picked up.
                if (!b.resolved)
                    Log::Warning("ClipAnimation: " + self.Name() + " has no child \"" + ch.path + "\" for clip " + c.name);
                b.resolved = true;
                continue;
            }
            b.object = Ref<Object>(o);
            b.color = ch.property == ClipProperty::Color ? ColorAccess::Find(*o) : std::nullopt;
            if (ch.property == ClipProperty::Color && !b.color)
                Log::Warning("ClipAnimation: " + o->Name() + " has nothing with a colour for clip " + c.name);
            b.resolved = true;
        }
        Object* o = b.object.Get();
        if (!o) continue;
        const float v = ch.keys.Sample(t);
        Transform& tr = o->GetTransform();
        // Reads the whole vector, changes one component and writes it back, so separate x and y
        // channels combine and components without a channel keep their value: y = 3 turns (1, 2,
        // 0) into (1, 3, 0).
        auto set = [&](Vec3 value, auto setter) {
            float* p = ch.component == 0 ? &value.x : ch.component == 1 ? &value.y : &value.z;
            *p = v;
            (tr.*setter)(value);
        };
        switch (ch.property) {
        case ClipProperty::Position: set(tr.LocalPosition(), &Transform::SetLocalPosition); break;
        case ClipProperty::Rotation: set(tr.LocalEuler(), &Transform::SetLocalEuler); break;
        case ClipProperty::Scale: set(tr.LocalScale(), &Transform::SetLocalScale); break;
        case ClipProperty::Color:
            if (b.color) {
                Color col = b.color->get();
                float* p = ch.component == 0 ? &col.r : ch.component == 1 ? &col.g : ch.component == 2 ? &col.b : &col.a;
                *p = v;
                b.color->set(col);
            }
            break;
        }
    }
}

} // namespace eng
