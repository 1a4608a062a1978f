/*
 * Turns an armature's JSON document into an ArmatureData and answers time and name queries on the
 * result. Load tries the cache, then reads the document and passes it to FromJson, which runs
 * Parse and turns a thrown error into nullptr plus a message. Parse goes through bones, slots and
 * animations in that order, because each stage stores indices into the lists that the earlier
 * stages have filled and sorted. At playback, Timeline::Sample finds the key with KeyAt, bends the
 * progress with KeyCurve::Apply and blends with the LerpV overload for the value type.
 */
#include "engine/anim/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace eng {
namespace {

using nlohmann::json;

// Thrown by the helpers and by Parse at the first bad value, so they need no error returns;
// FromJson catches it and passes on the text.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The static is built on the first call, so other static initialisers may use it. The std::less<>
// comparator lets find take a string_view without making a string.
std::map<std::string, std::shared_ptr<const ArmatureData>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ArmatureData>, std::less<>> cache;
    return cache;
}

// An absent key and an explicit null both give the fallback, while a value of the wrong type fails
// the whole document.
float Number(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw ParseError(std::string("\"") + key + "\" is not a number");
    const float v = it->get<float>();
    // NaN must be stopped here: every ordered comparison with it is false, so it would slip past
    // the callers' checks such as <= 0.
    if (!std::isfinite(v)) throw ParseError(std::string("\"") + key + "\" is not finite");
    return v;
}

// Reads through float and rounds to the nearest whole number, halves away from zero: 2.5 gives 3.
// The limit of one million keeps values where a float still holds whole numbers exactly.
int Integer(const json& j, const char* key, int fallback) {
    const float v = Number(j, key, static_cast<float>(fallback));
    if (v < -1e6f || v > 1e6f) throw ParseError(std::string("\"") + key + "\" is out of range");
    return static_cast<int>(std::lround(v));
}

std::string Text(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw ParseError(std::string("\"") + key + "\" is not text");
    return it->get<std::string>();
}

// Returns a reference into j, or to a static empty list so that callers can loop without a test.
// The static keeps that reference valid after the return; j must outlive any use of the result.
const json& Array(const json& j, const char* key) {
    static const json kEmpty = json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return kEmpty;
    if (!it->is_array()) throw ParseError(std::string("\"") + key + "\" is not a list");
    return *it;
}

const json& Map(const json& j, const char* key) {
    static const json kEmpty = json::object();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return kEmpty;
    if (!it->is_object()) throw ParseError(std::string("\"") + key + "\" is not an object");
    return *it;
}

Color ParseColor(const json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // Checking the digits first means stoul cannot throw, nor accept a sign, a space or an
        // "0x" prefix.
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            throw ParseError("colour \"" + j.get<std::string>() + "\" is not #RRGGBB or #RRGGBBAA");
        const unsigned long v = std::stoul(s, nullptr, 16);
        // With eight digits the lowest byte is alpha: "#FF000080" passes FF0000 to Hex and 128 /
        // 255, about 0.5, as alpha.
        if (s.size() == 8) return Color::Hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 255) / 255.0f);
        return Color::Hex(static_cast<unsigned>(v));
    }
    // List components are taken as they stand, neither scaled nor clamped; three of them mean
    // alpha 1.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (const auto& c : j)
            if (!c.is_number()) throw ParseError("colour components are not numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    }
    throw ParseError("a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

KeyCurve ParseCurve(const json& key) {
    const std::string name = Text(key, "curve", "linear");
    auto c = KeyCurve::FromName(name);
    if (!c) throw ParseError("unknown curve \"" + name + "\"");
    return *c;
}

// Seconds of a key: "time" (seconds) or "frame" (at fps).
float KeyTime(const json& key, float fps) {
    // When a key has both, "frame" wins over "time". Frame 15 at 30 fps is 0.5 seconds. Parse has
    // already rejected an fps of 0 or less.
    if (key.contains("frame")) return Number(key, "frame", 0) / fps;
    return Number(key, "time", 0);
}

// Builds a sorted timeline; read turns one key object into its value, so the time, curve and order
// rules are the same for every kind of timeline.
template <class V, class Read>
Timeline<V> ParseTimeline(const json& keys, float fps, Read read) {
    if (!keys.is_array()) throw ParseError("a timeline is a list of keys");
    Timeline<V> t;
    for (const auto& k : keys) {
        if (!k.is_object()) throw ParseError("a key is an object");
        Keyframe<V> f;
        f.time = KeyTime(k, fps);
        if (f.time < 0) throw ParseError("a key's time is negative");
        f.value = read(k);
        f.curve = ParseCurve(k);
        t.keys.push_back(std::move(f));
    }
    // The sort must be stable: keys with equal times keep their file order, which allows a jump.
    // With keys at 0, 1 and 1, values blend towards the second key until time 1, when KeyAt picks
    // the third.
    std::stable_sort(t.keys.begin(), t.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return t;
}

// Relies on the keys being sorted. An empty timeline gives 0, which cannot raise the maximum taken
// in Parse.
template <class V>
float LastKeyTime(const Timeline<V>& t) {
    return t.keys.empty() ? 0.0f : t.keys.back().time;
}

Vec2 LerpV(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
float LerpV(float a, float b, float t) { return a + (b - a) * t; }
Color LerpV(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
// Display indices cannot be blended, so the earlier key's value holds whatever the progress.
int LerpV(int a, int, float) { return a; }

std::shared_ptr<ArmatureData> Parse(const json& doc, std::string_view name) {
    if (!doc.is_object()) throw ParseError("the document is not an object");
    auto data = std::make_shared<ArmatureData>();
    data->name = Text(doc, "name", std::string(name));
    data->pixelsPerUnit = Number(doc, "pixelsPerUnit", 100);
    if (data->pixelsPerUnit <= 0) throw ParseError("\"pixelsPerUnit\" is not positive");
    data->frameRate = Number(doc, "frameRate", 30);
    if (data->frameRate <= 0) throw ParseError("\"frameRate\" is not positive");

    // Bones, parents first whatever the order in the file.
    struct RawBone {
        BoneData bone;
        std::string parent;
    };
    std::vector<RawBone> raw;
    for (const auto& b : Array(doc, "bones")) {
        if (!b.is_object()) throw ParseError("a bone is an object");
        RawBone r;
        r.bone.name = Text(b, "name");
        if (r.bone.name.empty()) throw ParseError("a bone has no name");
        r.parent = Text(b, "parent");
        r.bone.x = Number(b, "x", 0);
        r.bone.y = Number(b, "y", 0);
        r.bone.rotation = Number(b, "rotation", 0);
        r.bone.scaleX = Number(b, "scaleX", 1);
        r.bone.scaleY = Number(b, "scaleY", 1);
        // Names must be unique because parents, slots and animations refer to bones by name, and
        // FindBone returns the first match.
        for (const auto& other : raw)
            if (other.bone.name == r.bone.name) throw ParseError("two bones are named \"" + r.bone.name + "\"");
        raw.push_back(std::move(r));
    }
    if (raw.empty()) throw ParseError("there are no bones");
    std::vector<bool> placed(raw.size(), false);
    // Each round places the bones whose parent is already in data->bones. For a file listing C
    // (parent B), B (parent A), A, the first round places A, the second B and the third C. A round
    // places at least one bone or ends the loop, so raw.size() rounds are enough.
    for (size_t round = 0; round < raw.size(); ++round) {
        bool progress = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (placed[i]) continue;
            int parent = -1;
            if (!raw[i].parent.empty()) {
                parent = data->FindBone(raw[i].parent);
                if (parent < 0) continue; // not placed yet (or unknown: reported below)
            }
            // The index refers to data->bones, not raw, and is smaller than the bone's own index.
            // One forward pass over the bones therefore meets each parent before its children.
            raw[i].bone.parent = parent;
            data->bones.push_back(raw[i].bone);
            placed[i] = true;
            progress = true;
        }
        // A round that places nothing can never be followed by one that does; what is left has an
        // unknown parent or sits in a loop, and is reported below.
        if (!progress) break;
    }
    for (size_t i = 0; i < raw.size(); ++i)
        if (!placed[i])
            throw ParseError("bone \"" + raw[i].bone.name + "\" has an unknown parent \"" + raw[i].parent +
                             "\" (or the parents form a loop)");

    // Slots.
    int listed = 0;
    for (const auto& s : Array(doc, "slots")) {
        if (!s.is_object()) throw ParseError("a slot is an object");
        SlotData slot;
        slot.name = Text(s, "name");
        if (slot.name.empty()) throw ParseError("a slot has no name");
        if (data->FindSlot(slot.name) >= 0) throw ParseError("two slots are named \"" + slot.name + "\"");
        // The default is the first bone placed, which is a root bone, though not necessarily the
        // first in the file.
        const std::string bone = Text(s, "bone", data->bones.front().name);
        slot.bone = data->FindBone(bone);
        if (slot.bone < 0) throw ParseError("slot \"" + slot.name + "\" names an unknown bone \"" + bone + "\"");
        // Without a drawOrder, a slot's place in the file is its order.
        slot.drawOrder = Integer(s, "drawOrder", listed);
        slot.displayIndex = Integer(s, "display", 0);
        if (s.contains("color")) slot.color = ParseColor(s["color"]);
        for (const auto& d : Array(s, "displays")) {
            if (!d.is_object()) throw ParseError("a display is an object");
            DisplayData disp;
            disp.sprite = Text(d, "sprite");
            disp.x = Number(d, "x", 0);
            disp.y = Number(d, "y", 0);
            disp.rotation = Number(d, "rotation", 0);
            disp.scaleX = Number(d, "scaleX", 1);
            disp.scaleY = Number(d, "scaleY", 1);
            // An absent pivot stays unset rather than becoming a number, so that the centre can be
            // used instead. An explicit null is an error here, unlike in fields read through
            // Number.
            if (d.contains("pivot")) {
                const json& p = d["pivot"];
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                    throw ParseError("a display's pivot is [x, y]");
                disp.pivot = Vec2{p[0].get<float>(), p[1].get<float>()};
            }
            slot.displays.push_back(std::move(disp));
        }
        // A bad rest display is corrected, not rejected: 5 with two displays becomes 0, and a slot
        // without displays gets -1. Display keys in animations are stricter and throw.
        if (slot.displayIndex < -1 || slot.displayIndex >= static_cast<int>(slot.displays.size()))
            slot.displayIndex = slot.displays.empty() ? -1 : 0;
        data->slots.push_back(std::move(slot));
        ++listed;
    }
    // This must come before the animations are read, since their timelines store slot indices.
    // Equal orders keep file order: three slots with orders 0, 1 and 0 end up as first, third,
    // second.
    std::stable_sort(data->slots.begin(), data->slots.end(),
                     [](const SlotData& a, const SlotData& b) { return a.drawOrder < b.drawOrder; });

    // Animations.
    for (const auto& a : Array(doc, "animations")) {
        if (!a.is_object()) throw ParseError("an animation is an object");
        AnimationData anim;
        anim.name = Text(a, "name");
        if (anim.name.empty()) throw ParseError("an animation has no name");
        for (const auto& other : data->animations)
            if (other.name == anim.name) throw ParseError("two animations are named \"" + anim.name + "\"");
        const float fps = Number(a, "fps", data->frameRate);
        if (fps <= 0) throw ParseError("animation \"" + anim.name + "\" has fps <= 0");
        anim.playTimes = Integer(a, "playTimes", 1);
        if (anim.playTimes < 0) throw ParseError("animation \"" + anim.name + "\" has a negative playTimes");
        float lastKey = 0;
        // One entry per bone and per slot, -1 until a timeline is found, so that a player can go
        // from a bone or slot to its keys without a search.
        anim.boneTimeline.assign(data->bones.size(), -1);
        anim.slotTimeline.assign(data->slots.size(), -1);
        const json& bones = Map(a, "bones");
        for (auto it = bones.begin(); it != bones.end(); ++it) {
            BoneTimelineData t;
            t.bone = data->FindBone(it.key());
            if (t.bone < 0) throw ParseError("animation \"" + anim.name + "\" names an unknown bone \"" + it.key() + "\"");
            if (!it->is_object()) throw ParseError("a bone timeline is an object");
            // The default for a missing x or y is the value that changes nothing: 0 for
            // translation, which is added, and 1 for scale, which is multiplied.
            auto xy = [](float dflt) {
                return [dflt](const json& k) { return Vec2{Number(k, "x", dflt), Number(k, "y", dflt)}; };
            };
            t.translate = ParseTimeline<Vec2>(Array(*it, "translate"), fps, xy(0));
            t.rotate = ParseTimeline<float>(Array(*it, "rotate"), fps, [](const json& k) { return Number(k, "value", 0); });
            t.scale = ParseTimeline<Vec2>(Array(*it, "scale"), fps, xy(1));
            lastKey = std::max({lastKey, LastKeyTime(t.translate), LastKeyTime(t.rotate), LastKeyTime(t.scale)});
            // Taken before the push_back, so the current size is the index the timeline is about
            // to get.
            anim.boneTimeline[static_cast<size_t>(t.bone)] = static_cast<int>(anim.bones.size());
            anim.bones.push_back(std::move(t));
        }
        const json& slots = Map(a, "slots");
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            SlotTimelineData t;
            t.slot = data->FindSlot(it.key());
            if (t.slot < 0) throw ParseError("animation \"" + anim.name + "\" names an unknown slot \"" + it.key() + "\"");
            if (!it->is_object()) throw ParseError("a slot timeline is an object");
            t.display = ParseTimeline<int>(Array(*it, "display"), fps, [](const json& k) { return Integer(k, "value", 0); });
            const int displays = static_cast<int>(data->slots[static_cast<size_t>(t.slot)].displays.size());
            for (auto& k : t.display.keys) {
                // Overrides whatever curve the key names, though ParseCurve has still required
                // that name to be a known one.
                k.curve.kind = KeyCurve::Kind::Stepped;
                if (k.value < -1 || k.value >= displays)
                    throw ParseError("animation \"" + anim.name + "\" shows display " + std::to_string(k.value) + " of slot \"" +
                                     it.key() + "\", which has " + std::to_string(displays));
            }
            // A key without "value" starts from the slot's rest colour, so a key with just an
            // "alpha" of 0.5 fades the slot and keeps its tint. When both are given, "alpha"
            // replaces the alpha of "value".
            const Color setup = data->slots[static_cast<size_t>(t.slot)].color;
            t.color = ParseTimeline<Color>(Array(*it, "color"), fps, [setup](const json& k) {
                Color c = k.contains("value") ? ParseColor(k["value"]) : setup;
                if (k.contains("alpha")) c.a = Number(k, "alpha", 1);
                return c;
            });
            lastKey = std::max({lastKey, LastKeyTime(t.display), LastKeyTime(t.color)});
            anim.slotTimeline[static_cast<size_t>(t.slot)] = static_cast<int>(anim.slots.size());
            anim.slots.push_back(std::move(t));
        }
        // An explicit "duration" wins, then "frames" (60 at 30 fps is 2 seconds), then the time of
        // the last key. The result may be 0, for example when there are no keys, and may be
        // shorter than the last key's time.
        if (a.contains("duration")) anim.duration = Number(a, "duration", 0);
        else if (a.contains("frames")) anim.duration = Number(a, "frames", 0) / fps;
        else anim.duration = lastKey;
        if (anim.duration < 0) throw ParseError("animation \"" + anim.name + "\" has a negative duration");
        data->animations.push_back(std::move(anim));
    }
    return data;
}

} // namespace

// The two built-in names are tested before the ease names, so "linear" gets Kind::Linear and Apply
// returns its progress without calling Easing.
std::optional<KeyCurve> KeyCurve::FromName(std::string_view name) {
    KeyCurve c;
    if (name == "linear") return c;
    if (name == "stepped") {
        c.kind = Kind::Stepped;
        return c;
    }
    auto ease = Easing::FromName(name);
    if (!ease) return std::nullopt;
    c.kind = Kind::Eased;
    c.ease = *ease;
    return c;
}

// Nothing clamps an eased result, so a value outside 0..1 reaches LerpV as it is.
float KeyCurve::Apply(float t) const {
    switch (kind) {
    case Kind::Linear: return t;
    case Kind::Stepped: return 0;
    case Kind::Eased: return Easing::Evaluate(ease, t);
    }
    return t;
}

// Scans backwards, so among keys with equal times the last one wins, and a key takes effect
// exactly at its own time.
template <class V>
int Timeline<V>::KeyAt(float time) const {
    // Few keys per timeline: a linear scan from the end beats a search.
    for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i)
        if (keys[static_cast<size_t>(i)].time <= time) return i;
    return -1;
}

// The curve of the earlier key shapes the way to the next. With float keys 0 at 0 s and 90 at 1 s,
// time 0.25 gives 22.5 when linear, and 0 when stepped.
template <class V>
V Timeline<V>::Sample(float time) const {
    // V{} is not the rest value: for displays it is index 0, whatever the slot shows at rest. Test
    // Empty() first where that matters.
    if (keys.empty()) return V{};
    const int i = KeyAt(time);
    if (i < 0) return keys.front().value;
    const auto& a = keys[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) + 1 >= keys.size()) return a.value;
    const auto& b = keys[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    return LerpV(a.value, b.value, a.curve.Apply((time - a.time) / span));
}

// The member templates are defined in this source file, so other source files can link to just
// these four types. A new value type needs a line here and a LerpV overload.
template struct Timeline<float>;
template struct Timeline<Vec2>;
template struct Timeline<Color>;
template struct Timeline<int>;

std::shared_ptr<ArmatureData> ArmatureData::FromJson(const nlohmann::json& doc, std::string_view name, std::string* error) {
    try {
        return Parse(doc, name);
    } catch (const std::exception& e) {
        // Catching std::exception covers errors thrown by the JSON library as well as ParseError.
        // On success, error is left untouched.
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const ArmatureData> ArmatureData::Load(std::string_view name) {
    auto& cache = Cache();
    // The lookup comes before any reading, so data given to AddToCache is used in place of a file.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (name.empty()) return nullptr;
    auto doc = Resources::LoadJson("armatures/" + std::string(name));
    if (!doc) {
        Log::Error("armature not found: " + std::string(name));
        // Failures are not cached: a later call tries the file again, and logs again if it still
        // fails.
        return nullptr;
    }
    std::string error;
    auto data = FromJson(*doc, name, &error);
    if (!data) {
        Log::Error("armature " + std::string(name) + " is malformed: " + error);
        return nullptr;
    }
    cache.emplace(std::string(name), data);
    return data;
}

// Replaces an existing entry. Holders of the old data keep it alive through their own shared_ptr
// and do not see the new one.
void ArmatureData::AddToCache(std::string_view name, std::shared_ptr<const ArmatureData> data) {
    Cache()[std::string(name)] = std::move(data);
}

// Drops just the cache's references; data still held elsewhere stays valid, and the next Load of
// its name reads the file again.
void ArmatureData::ClearCache() { Cache().clear(); }

// Parse also calls this while bones is still being filled, when -1 can mean that a bone is not
// placed yet.
int ArmatureData::FindBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int ArmatureData::FindSlot(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the animations vector, so it is valid while this ArmatureData lives and
// that vector is unchanged. Whoever keeps it must also keep the data.
const AnimationData* ArmatureData::FindAnimation(std::string_view animationName) const {
    if (animationName.empty()) return animations.empty() ? nullptr : &animations.front();
    for (const auto& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

} // namespace eng
