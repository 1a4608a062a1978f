/*
 * Shows an armature as a set of sprite child objects, one per slot, and plays its animations on
 * them. Build makes the bones and slot objects from m_data; Play or GotoAndStopByProgress picks
 * m_anim, and Animate moves m_time on. An animated pose goes through ApplyPose, which sets bones,
 * displays and colours, then UpdateSlots, which has UpdateWorld recompute changed bones and writes
 * the result to the slot objects. Dirty flags and bone version numbers let unchanged bones and
 * slots be skipped. Animate sends its events last, after the pose and the play state are settled.
 */
#include "engine/anim/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

ENG_REGISTER(Armature);

namespace {

constexpr const char* kSlotRootName = "[slots]";
constexpr const char* kSlotPrefix = "[slot] ";
// Local z step between slots in draw order: later slots sit nearer the camera, so they draw on top of
// earlier ones within the armature's sorting order.
constexpr float kSlotDepthStep = 0.001f;
// Clocks summed over many frames land a hair short of a boundary; this much counts as reached.
constexpr double kTimeEpsilon = 1e-6;

bool SamePose(const Armature::BonePose& a, const Armature::BonePose& b) {
    return a.x == b.x && a.y == b.y && a.rotation == b.rotation && a.scaleX == b.scaleX && a.scaleY == b.scaleY;
}

Affine PoseMatrix(float x, float y, float rotation, float scaleX, float scaleY) {
    return Affine::TRS({x, y, 0}, {0, 0, rotation}, {scaleX, scaleY, 1});
}

} // namespace

void Armature::Reflect(TypeBuilder<Armature>& b) {
    b.Field("armatureName", &Armature::armatureName)
        .Field("animation", &Armature::animation)
        .Field("playTimes", &Armature::playTimes)
        .Field("timeScale", &Armature::timeScale)
        .Field("sortingLayer", &Armature::sortingLayer)
        .Field("sortingOrder", &Armature::sortingOrder)
        .Field("color", &Armature::color);
    b.Op("Play", &Armature::PlayByName).Op("Stop", &Armature::Stop);
}

Armature::Armature() = default;
Armature::~Armature() = default;

// ---------------------------------------------------------------- building

void Armature::Awake() { EnsureBuilt(); }

// Plays the configured animation only if nothing has been played or posed yet, so a Play made
// before Start is not overridden.
void Armature::Start() {
    EnsureBuilt();
    if (!m_everPlayed && !animation.empty()) Play(animation, playTimes);
}

// The slot root is a child of the object and not part of the component, so it has to be destroyed
// explicitly or it would stay behind on an object that outlives the armature.
void Armature::EngineDestroy() {
    if (Object* root = m_slotRoot.Get()) GetWorld().Destroy(*root);
    m_slotRoot.Reset();
}

void Armature::EnsureBuilt() {
    if (m_built) return;
    if (!m_dataGiven) {
        // Leaves m_built false, so a name filled in later is still picked up by the next Play.
        if (armatureName.empty()) return;
        m_data = ArmatureData::Load(armatureName);
    }
    // Set even if loading failed, so a missing armature is not looked up again on every call.
    m_built = true;
    Build();
}

// Rebuilds at once, even for the same name. After a failed load the former slots are gone, and
// armatureName keeps the name that failed.
bool Armature::SetArmature(std::string_view name) {
    armatureName = std::string(name);
    m_dataGiven = false;
    m_data = ArmatureData::Load(armatureName);
    m_built = true;
    Build();
    return m_data != nullptr;
}

void Armature::SetArmatureData(std::shared_ptr<const ArmatureData> data) {
    m_data = std::move(data);
    if (m_data) armatureName = m_data->name;
    m_dataGiven = true;
    m_built = true;
    Build();
}

void Armature::ClearSlots() {
    Object& self = GetObject();
    // A copy of an armature object (Instantiate) carries a copy of the old slot objects: retire them
    // along with this armature's own.
    std::vector<Object*> stale;
    // Gathered first and retired in a second loop, so that the child list is not walked while its
    // objects are being changed.
    for (const auto& ch : self.Children())
        if (ch->Name() == kSlotRootName && !ch->IsDestroyPending()) stale.push_back(ch.get());
    for (Object* o : stale) {
        o->SetActive(false);
        o->SetName(std::string(kSlotRootName) + " (old)");
        GetWorld().Destroy(*o);
    }
    m_slotRoot.Reset();
    m_slots.clear();
    m_bones.clear();
}

void Armature::Build() {
    ClearSlots();
    // m_anim points into the data it was found in, so it must not outlive a change of m_data.
    m_anim = nullptr;
    m_time = 0;
    m_playing = false;
    m_completed = false;
    ++m_serial;
    m_boneUpdates = 0;
    if (!m_data) return;

    // From here m_bones and m_slots run parallel to the lists in m_data; the same index is used
    // for both throughout.
    m_bones.assign(m_data->bones.size(), Bone{});
    m_bonesDirty = true;
    Object& root = GetWorld().CreateObject(kSlotRootName, &GetObject());
    m_slotRoot = Ref<Object>(&root);
    m_slots.resize(m_data->slots.size());
    for (size_t i = 0; i < m_data->slots.size(); ++i) {
        const SlotData& sd = m_data->slots[i];
        Slot& slot = m_slots[i];
        Object& o = GetWorld().CreateObject(kSlotPrefix + sd.name, &root);
        auto* sr = o.AddComponent<SpriteRenderer>();
        sr->pixelsPerUnit = m_data->pixelsPerUnit;
        slot.object = Ref<Object>(&o);
        slot.renderer = Ref<SpriteRenderer>(sr);
        for (const DisplayData& d : sd.displays) {
            Vec2 pivot{0.5f, 0.5f};
            if (d.pivot && !d.sprite.empty()) {
                if (auto sprite = Sprite::Load(d.sprite)) {
                    const SpriteRect r = sprite->Rect();
                    // Turns a pixel pivot measured from the top left into a fraction measured from
                    // the bottom left: (10, 30) in a 40 by 120 sprite gives (0.25, 0.75). Without
                    // a pivot or a loaded sprite the centre is kept.
                    if (r.width > 0 && r.height > 0) pivot = {d.pivot->x / r.width, 1.0f - d.pivot->y / r.height};
                }
            }
            slot.pivots.push_back(pivot);
        }
    }
    ApplySetupPose();
}

// ---------------------------------------------------------------- posing

void Armature::SetBone(size_t i, const BonePose& p) {
    Bone& b = m_bones[i];
    // Version 0 marks a bone whose world matrix has not been computed yet; it must become dirty
    // even if its pose equals the default.
    if (SamePose(b.local, p) && b.version != 0) return;
    b.local = p;
    b.dirty = true;
    m_bonesDirty = true;
}

void Armature::SetDisplay(size_t slot, int index) {
    Slot& s = m_slots[slot];
    if (s.displayIndex == index) return;
    s.displayIndex = index;
    s.dirty = true;
}

void Armature::SetSlotColor(size_t slot, Color c) {
    Slot& s = m_slots[slot];
    if (s.color == c) return;
    s.color = c;
    s.dirty = true;
}

void Armature::ApplySetupPose() {
    if (!m_data) return;
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const BoneData& bd = m_data->bones[i];
        SetBone(i, {bd.x, bd.y, bd.rotation, bd.scaleX, bd.scaleY});
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        SetDisplay(i, m_data->slots[i].displayIndex);
        SetSlotColor(i, m_data->slots[i].color);
        m_slots[i].lastDisplayKey = kNoKey;
    }
    UpdateSlots();
}

void Armature::ApplyPose(float t) {
    if (!m_data || !m_anim) return;
    const AnimationData& a = *m_anim;
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const BoneData& bd = m_data->bones[i];
        // Timelines are relative to the setup pose: a bone at x 10 with rotation 30, keyed with
        // translate 5, rotate -10 and scale 2, ends at x 15, rotation 20 and twice its setup
        // scale.
        BonePose p{bd.x, bd.y, bd.rotation, bd.scaleX, bd.scaleY};
        const int tl = a.boneTimeline[i];
        if (tl >= 0) {
            const BoneTimelineData& bt = a.bones[static_cast<size_t>(tl)];
            if (!bt.translate.Empty()) {
                const Vec2 d = bt.translate.Sample(t);
                p.x += d.x;
                p.y += d.y;
            }
            if (!bt.rotate.Empty()) p.rotation += bt.rotate.Sample(t);
            if (!bt.scale.Empty()) {
                const Vec2 s = bt.scale.Sample(t);
                p.scaleX *= s.x;
                p.scaleY *= s.y;
            }
        }
        SetBone(i, p);
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const int tl = a.slotTimeline[i];
        const SlotTimelineData* st = tl >= 0 ? &a.slots[static_cast<size_t>(tl)] : nullptr;
        if (st && !st->display.Empty()) {
            // Keys set the display when they are reached, so a display set by code holds until the
            // next key.
            const int key = std::max(0, st->display.KeyAt(t));
            if (key != m_slots[i].lastDisplayKey) {
                m_slots[i].lastDisplayKey = key;
                SetDisplay(i, st->display.keys[static_cast<size_t>(key)].value);
            }
        }
        // Unlike the display, the colour is set on every pose, from its keys or else from the
        // setup colour.
        SetSlotColor(i, st && !st->color.Empty() ? st->color.Sample(t) : m_data->slots[i].color);
    }
    UpdateSlots();
}

void Armature::UpdateWorld() const {
    if (!m_bonesDirty || !m_data) return;
    // One forward pass is enough only because a parent sits before its children in the data;
    // changed then tells each child whether its parent moved in this same pass.
    for (size_t i = 0; i < m_bones.size(); ++i) {
        Bone& b = m_bones[i];
        const int parent = m_data->bones[i].parent;
        const bool parentChanged = parent >= 0 && m_bones[static_cast<size_t>(parent)].changed;
        b.changed = false;
        if (!b.dirty && !parentChanged) continue;
        const Affine local = PoseMatrix(b.local.x, b.local.y, b.local.rotation, b.local.scaleX, b.local.scaleY);
        b.world = parent >= 0 ? m_bones[static_cast<size_t>(parent)].world * local : local;
        b.dirty = false;
        b.changed = true;
        ++b.version;
        ++m_boneUpdates;
    }
    m_bonesDirty = false;
}

void Armature::UpdateSlots() {
    if (!m_data) return;
    UpdateWorld();
    const bool restyle = NeedsRestyle();
    m_appliedColor = color;
    m_appliedLayer = sortingLayer;
    m_appliedOrder = sortingOrder;
    const float ppu = m_data->pixelsPerUnit;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        const SlotData& sd = m_data->slots[i];
        const Bone& bone = m_bones[static_cast<size_t>(sd.bone)];
        if (!s.dirty && !restyle && s.boneVersion == bone.version) continue;
        s.dirty = false;
        s.boneVersion = bone.version;
        Object* o = s.object.Get();
        SpriteRenderer* sr = s.renderer.Get();
        if (!o || !sr) continue;
        sr->sortingLayer = sortingLayer;
        sr->sortingOrder = sortingOrder;
        sr->color = color * s.color;
        // An index outside the list, such as -1, shows nothing. The transform can stay stale,
        // because choosing a display again marks the slot dirty.
        if (s.displayIndex < 0 || s.displayIndex >= static_cast<int>(sd.displays.size())) {
            if (!sr->sprite.empty()) sr->sprite.clear();
            continue;
        }
        const DisplayData& d = sd.displays[static_cast<size_t>(s.displayIndex)];
        if (sr->sprite != d.sprite) sr->sprite = d.sprite;
        sr->pivot = s.pivots[static_cast<size_t>(s.displayIndex)];
        const Affine m = bone.world * PoseMatrix(d.x, d.y, d.rotation, d.scaleX, d.scaleY);
        // Splits the matrix into a rotation and a scale, with any mirroring put into the sign of
        // sy. For a = -2, b = c = 0 and e = 3 this gives sx 2, sy -3 and 180 degrees, which
        // together make the same matrix. Shear cannot be expressed this way and is lost.
        const float a = m.m[0][0], b = m.m[1][0], c = m.m[0][1], e = m.m[1][1];
        const float sx = std::sqrt(a * a + b * b);
        // With a first column near zero the division is not possible, so the length of the second
        // column serves, without a sign.
        const float sy = sx > 1e-8f ? (a * e - c * b) / sx : std::sqrt(c * c + e * e);
        Transform& t = o->GetTransform();
        // Bone coordinates are in pixels, hence the division by pixelsPerUnit; the third slot (i =
        // 2) lies at z -0.002.
        t.SetLocalPosition({m.m[0][3] / ppu, m.m[1][3] / ppu, -static_cast<float>(i) * kSlotDepthStep});
        t.SetLocalEuler({0, 0, std::atan2(b, a) * kRad2Deg});
        t.SetLocalScale({sx, sy, 1});
    }
}

// ---------------------------------------------------------------- playing

bool Armature::Play(std::string_view name, int times) {
    EnsureBuilt();
    if (!m_data) {
        Log::Warning("Armature.Play: " + GetObject().Name() + " shows no armature");
        return false;
    }
    const AnimationData* a = m_data->FindAnimation(name);
    if (!a) {
        Log::Warning("Armature.Play: " + m_data->name + " has no animation \"" + std::string(name) + "\"");
        return false;
    }
    m_anim = a;
    m_lastAnimation = a->name;
    // A negative count takes the animation's own. A result of 0 means endless, as Animate ends a
    // play only for positive counts.
    m_playTimesNow = times < 0 ? a->playTimes : times;
    m_time = 0;
    m_playing = true;
    m_completed = false;
    m_everPlayed = true;
    ++m_serial;
    // Lets the first pose set the displays again, even if the new animation starts on the same key
    // index as the old one.
    for (auto& s : m_slots) s.lastDisplayKey = kNoKey;
    ApplyPose(0);
    return true;
}

// Keeps the pose, the time and m_anim as they are and sends no event.
void Armature::Stop() { m_playing = false; }

bool Armature::GotoAndStopByProgress(std::string_view name, float progress) {
    EnsureBuilt();
    const AnimationData* a = m_data ? m_data->FindAnimation(name) : nullptr;
    if (!a) {
        Log::Warning("Armature.GotoAndStopByProgress: no animation \"" + std::string(name) + "\"");
        return false;
    }
    m_anim = a;
    m_lastAnimation = a->name;
    // A progress of 0.25 in a 2 second animation poses 0.5 s; since m_playing is false, Animate
    // neither moves on from here nor sends events.
    m_time = static_cast<double>(Clamp01(progress)) * a->duration;
    m_playing = false;
    m_completed = false;
    m_everPlayed = true;
    ++m_serial;
    for (auto& s : m_slots) s.lastDisplayKey = kNoKey;
    ApplyPose(static_cast<float>(m_time));
    return true;
}

void Armature::Animate(float dt) {
    // Comes before the playing test, so that a stopped armature also takes on a restyle.
    if (m_data && NeedsRestyle()) UpdateSlots();
    if (!m_playing || !m_anim) return;
    // A negative timeScale acts as 0, so time stands still rather than running back.
    const double step = static_cast<double>(dt) * std::max(0.0f, timeScale);
    if (step <= 0) return;
    const double d = m_anim->duration;
    const double before = m_time;
    m_time += step;
    std::vector<std::string> events;
    if (d <= kTimeEpsilon) {
        // Nothing to move: a finite play ends at once, an endless one just holds.
        if (m_playTimesNow <= 0) return;
        m_time = 0;
        ApplyPose(0);
        m_playing = false;
        m_completed = true;
        events = {kLoopComplete, kComplete};
    } else {
        const auto cyclesBefore = static_cast<long long>(std::floor(before / d + kTimeEpsilon));
        // With a 2 s animation played 3 times, a step from 3.9 to 6.1 passes the end: cycles 1 and
        // 2 finish, giving two loop events and then one complete event, and the time is cut back
        // to 6.
        if (m_playTimesNow > 0 && m_time + kTimeEpsilon >= d * m_playTimesNow) {
            for (long long c = cyclesBefore; c < m_playTimesNow; ++c) events.emplace_back(kLoopComplete);
            events.emplace_back(kComplete);
            m_time = d * m_playTimesNow;
            m_playing = false;
            m_completed = true;
            // Poses the end of the cycle; wrapping 6 into a 2 s cycle would give 0 and show the
            // first frame.
            ApplyPose(static_cast<float>(d));
        } else {
            const auto cyclesNow = static_cast<long long>(std::floor(m_time / d + kTimeEpsilon));
            // A long frame may finish several plays; one event each, at most a handful.
            for (long long c = cyclesBefore; c < cyclesNow && events.size() < 8; ++c) events.emplace_back(kLoopComplete);
            // A step from 1.5 to 4.5 with d = 2 leaves local at 0.5 after two finished cycles. The
            // epsilon can round cyclesNow up just before a boundary, which makes the difference
            // slightly negative, hence the max.
            const double local = std::max(0.0, m_time - static_cast<double>(cyclesNow) * d);
            ApplyPose(static_cast<float>(local));
        }
    }
    // Sent last, so that a Play called by a listener is not overwritten by the rest of this step.
    if (!events.empty()) Dispatch(events, m_anim->name);
}

// ---------------------------------------------------------------- events

int Armature::AddEventListener(std::string type, std::function<void(const ArmatureEvent&)> listener) {
    const int token = m_nextToken++;
    m_listeners.push_back({token, std::move(type), std::move(listener)});
    return token;
}

// False for a token that is unknown or already removed; tokens count up, so an old one does not
// match a newer listener.
bool Armature::RemoveEventListener(int token) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const Listener& l) { return l.token == token; });
    if (it == m_listeners.end()) return false;
    m_listeners.erase(it);
    return true;
}

void Armature::Dispatch(const std::vector<std::string>& types, const std::string& animationName) {
    Ref<Armature> self(this);
    for (const std::string& type : types) {
        ArmatureEvent e{type, animationName, self};
        // Listeners may add or remove listeners, play, or destroy the object: walk a copy of the
        // tokens and look each one up again before calling it.
        std::vector<int> tokens;
        for (const auto& l : m_listeners)
            if (l.type == type) tokens.push_back(l.token);
        for (int token : tokens) {
            if (!self) return;
            auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const Listener& l) { return l.token == token; });
            if (it == m_listeners.end() || !it->fn) continue;
            auto fn = it->fn; // the listener may remove itself while it runs
            fn(e);
        }
    }
}

// ---------------------------------------------------------------- queries

bool Armature::HasAnimation(std::string_view name) const {
    return m_data && !name.empty() && m_data->FindAnimation(name) != nullptr;
}

std::vector<std::string> Armature::AnimationNames() const {
    std::vector<std::string> out;
    if (m_data)
        for (const auto& a : m_data->animations) out.push_back(a.name);
    return out;
}

std::vector<std::string> Armature::SlotNames() const {
    std::vector<std::string> out;
    if (m_data)
        for (const auto& s : m_data->slots) out.push_back(s.name);
    return out;
}

std::optional<int> Armature::SlotDisplayIndex(std::string_view slot) const {
    if (!m_data) return std::nullopt;
    const int i = m_data->FindSlot(slot);
    if (i < 0 || static_cast<size_t>(i) >= m_slots.size()) return std::nullopt;
    return m_slots[static_cast<size_t>(i)].displayIndex;
}

bool Armature::SetSlotDisplayIndex(std::string_view slot, int index) {
    if (!m_data) return false;
    const int i = m_data->FindSlot(slot);
    if (i < 0 || static_cast<size_t>(i) >= m_slots.size()) return false;
    // -1 is allowed and hides the slot; anything else must index the slot's displays.
    if (index < -1 || index >= static_cast<int>(m_data->slots[static_cast<size_t>(i)].displays.size())) return false;
    SetDisplay(static_cast<size_t>(i), index);
    UpdateSlots();
    return true;
}

Object* Armature::SlotObject(std::string_view slot) const {
    if (!m_data) return nullptr;
    const int i = m_data->FindSlot(slot);
    if (i < 0 || static_cast<size_t>(i) >= m_slots.size()) return nullptr;
    return m_slots[static_cast<size_t>(i)].object.Get();
}

void Armature::SetColor(Color c) {
    color = c;
    UpdateSlots();
}

std::optional<Armature::BonePose> Armature::BoneLocal(std::string_view bone) const {
    if (!m_data) return std::nullopt;
    const int i = m_data->FindBone(bone);
    if (i < 0 || static_cast<size_t>(i) >= m_bones.size()) return std::nullopt;
    return m_bones[static_cast<size_t>(i)].local;
}

std::optional<Affine> Armature::BoneWorld(std::string_view bone) const {
    if (!m_data) return std::nullopt;
    const int i = m_data->FindBone(bone);
    if (i < 0 || static_cast<size_t>(i) >= m_bones.size()) return std::nullopt;
    // Brings pending bone changes into the matrices first. The result is in armature pixels, not
    // divided by pixelsPerUnit.
    UpdateWorld();
    return m_bones[static_cast<size_t>(i)].world;
}

} // namespace eng
