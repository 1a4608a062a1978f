/*
 * Turns JSON into shared AnimationClip objects and keeps loaded files in a process-wide cache.
 * Load looks in the cache, else reads the file and hands it to FromJson, which runs ParseClip on
 * each clip; that splits a curve into one ClipChannel per component, with help from ParseProperty,
 * ComponentsOf and ParseCurve. The helpers report bad data by throwing ParseError, and FromJson
 * catches it, so its callers see an empty list and a reason instead of an exception. One bad clip
 * therefore rejects the whole document.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace eng {
namespace {

using nlohmann::json;

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using ClipList = std::vector<std::shared_ptr<const AnimationClip>>;

// A function-local static is built on first use, and std::less<> lets Load search with a
// string_view without making a string.
std::map<std::string, ClipList, std::less<>>& Cache() {
    static std::map<std::string, ClipList, std::less<>> cache;
    return cache;
}

// Listed in the order of the WrapMode values, because ParseClip casts an index here to the enum
// and WrapModeName does the reverse.
constexpr std::array<std::string_view, 4> kWrapNames{"once", "loop", "pingPong", "clampForever"};

float ToNumber(const json& v, const std::string& what) {
    if (!v.is_number()) throw ParseError(what + " is not a number");
    const float f = v.get<float>();
    // A non-finite time would upset the ordering of keys, and a non-finite value would spread into
    // the pose.
    if (!std::isfinite(f)) throw ParseError(what + " is not finite");
    return f;
}

std::vector<float> ColorValues(const json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            throw ParseError("colour \"" + v.get<std::string>() + "\" is not #RRGGBB or #RRGGBBAA");
        // Eight digits hold the alpha in the low byte: #FF000080 gives colour 0xFF0000 and alpha
        // 128 / 255, about 0.5.
        const unsigned long x = std::stoul(s, nullptr, 16);
        const Color c = s.size() == 8 ? Color::Hex(static_cast<unsigned>(x >> 8), static_cast<float>(x & 255) / 255.0f)
                                      : Color::Hex(static_cast<unsigned>(x));
        return {c.r, c.g, c.b, c.a};
    }
    // Three numbers return no alpha, so such a key adds nothing to the alpha channel; components
    // are not limited to 0-1.
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        std::vector<float> out;
        for (const auto& e : v) out.push_back(ToNumber(e, "a colour component"));
        return out;
    }
    throw ParseError("a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

// A property name: the property, and the one component it names (-1: the value gives the components).
void ParseProperty(const std::string& text, ClipProperty& property, int& component) {
    const auto dot = text.find('.');
    const std::string base = text.substr(0, dot);
    const std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
    // alpha is shorthand for color.a; with a suffix, as in alpha.x, it falls through and is
    // rejected as unknown.
    if (base == "alpha" && part.empty()) {
        property = ClipProperty::Color;
        component = 3;
        return;
    }
    if (base == "position") property = ClipProperty::Position;
    else if (base == "rotation") property = ClipProperty::Rotation;
    else if (base == "scale") property = ClipProperty::Scale;
    else if (base == "color") property = ClipProperty::Color;
    else throw ParseError("unknown property \"" + text + "\"");
    if (part.empty()) {
        component = -1;
        return;
    }
    const std::string_view names = property == ClipProperty::Color ? "rgba" : "xyz";
    if (part.size() != 1 || names.find(part[0]) == std::string_view::npos) throw ParseError("unknown property \"" + text + "\"");
    // The position in the name string is the component index, so both position.z and color.b give
    // 2.
    component = static_cast<int>(names.find(part[0]));
}

// The components a whole-property key value sets: {component index, value}.
std::vector<std::pair<int, float>> ComponentsOf(ClipProperty property, const json& v) {
    std::vector<std::pair<int, float>> out;
    if (property == ClipProperty::Color) {
        auto c = ColorValues(v);
        for (size_t i = 0; i < c.size(); ++i) out.emplace_back(static_cast<int>(i), c[i]);
        return out;
    }
    if (v.is_number()) {
        const float f = ToNumber(v, "a value");
        if (property == ClipProperty::Rotation) out.emplace_back(2, f);   // a number turns about z
        else if (property == ClipProperty::Scale) out = {{0, f}, {1, f}}; // a number scales x and y
        else throw ParseError("a position is [x, y] or [x, y, z]");
        return out;
    }
    // Two numbers leave z out, so no z key is made from this value.
    if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
        for (size_t i = 0; i < v.size(); ++i) out.emplace_back(static_cast<int>(i), ToNumber(v[i], "a vector component"));
        return out;
    }
    throw ParseError("a value is a number, [x, y] or [x, y, z]");
}

KeyCurve ParseCurve(const json& key) {
    KeyCurve c;
    auto it = key.find("curve");
    // A missing or null curve takes the default KeyCurve.
    if (it == key.end() || it->is_null()) return c;
    if (!it->is_string()) throw ParseError("a key's curve is not text");
    const std::string name = it->get<std::string>();
    auto curve = KeyCurve::FromName(name);
    if (!curve) throw ParseError("unknown curve \"" + name + "\"");
    return *curve;
}

std::shared_ptr<AnimationClip> ParseClip(const json& j) {
    if (!j.is_object()) throw ParseError("a clip is an object");
    auto clip = std::make_shared<AnimationClip>();
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        throw ParseError("a clip has no name");
    clip->name = j["name"].get<std::string>();
    if (auto w = j.find("wrapMode"); w != j.end() && !w->is_null()) {
        if (!w->is_string()) throw ParseError("clip \"" + clip->name + "\": wrapMode is not text");
        auto it = std::find(kWrapNames.begin(), kWrapNames.end(), w->get<std::string>());
        if (it == kWrapNames.end())
            throw ParseError("clip \"" + clip->name + "\": unknown wrapMode \"" + w->get<std::string>() + "\"");
        clip->wrapMode = static_cast<WrapMode>(it - kWrapNames.begin());
    }
    // Latest key time over all the curves, used as the length when the clip gives none.
    float last = 0;
    auto curves = j.find("curves");
    if (curves != j.end() && !curves->is_array()) throw ParseError("clip \"" + clip->name + "\": curves is not a list");
    for (const auto& c : curves != j.end() ? *curves : json::array()) {
        if (!c.is_object()) throw ParseError("a curve is an object");
        // A missing path becomes the empty one, meaning the animated object itself.
        const std::string path = c.value("path", std::string());
        if (!c.contains("property") || !c["property"].is_string()) throw ParseError("a curve has no property");
        ClipProperty property;
        int component;
        ParseProperty(c["property"].get<std::string>(), property, component);
        if (!c.contains("keys") || !c["keys"].is_array()) throw ParseError("a curve has no keys");
        // One channel per component the keys set.
        std::map<int, ClipChannel> channels;
        for (const auto& k : c["keys"]) {
            if (!k.is_object() || !k.contains("value")) throw ParseError("a key is {\"time\": t, \"value\": v}");
            const float time = k.contains("time") ? ToNumber(k["time"], "a key's time") : 0.0f;
            if (time < 0) throw ParseError("a key's time is negative");
            last = std::max(last, time);
            const KeyCurve curve = ParseCurve(k);
            std::vector<std::pair<int, float>> values;
            // A named component needs a plain number; a whole property may yield several values,
            // and fewer in one key than in another.
            if (component >= 0) values.emplace_back(component, ToNumber(k["value"], "a key's value"));
            else values = ComponentsOf(property, k["value"]);
            for (auto [index, value] : values) {
                // Creates the channel on first use. Keys [1, 2] at 0 s and [3, 4, 5] at 1 s give x
                // and y two keys each, and z only the one at 1 s.
                ClipChannel& ch = channels[index];
                ch.path = path;
                ch.property = property;
                ch.component = index;
                ch.keys.keys.push_back({time, value, curve});
            }
        }
        // Keys may be written in any order; the stable sort keeps those with equal times in file
        // order. A curve with an empty key list adds no channel.
        for (auto& [index, ch] : channels) {
            std::stable_sort(ch.keys.keys.begin(), ch.keys.keys.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
            clip->channels.push_back(std::move(ch));
        }
    }
    // A given length wins even if keys lie beyond it.
    clip->length = j.contains("length") ? ToNumber(j["length"], "clip length") : last;
    if (clip->length < 0) throw ParseError("clip \"" + clip->name + "\" has a negative length");
    return clip;
}

} // namespace

std::vector<std::shared_ptr<const AnimationClip>> AnimationClip::FromJson(const nlohmann::json& doc, std::string* error) {
    ClipList out;
    try {
        const json* list = &doc;
        if (doc.is_object() && doc.contains("clips")) list = &doc["clips"];
        if (list->is_array()) {
            for (const auto& c : *list) out.push_back(ParseClip(c));
        } else {
            out.push_back(ParseClip(*list));
        }
        // Load takes an empty result as a failure, so an empty list must come with a reason too.
        if (out.empty()) throw ParseError("there are no clips");
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t k = 0; k < i; ++k)
                if (out[k]->name == out[i]->name) throw ParseError("two clips are named \"" + out[i]->name + "\"");
    } catch (const std::exception& e) {
        // Catching std::exception rather than ParseError also covers the JSON library's own
        // errors, such as a path that is not text.
        if (error) *error = e.what();
        return {};
    }
    return out;
}

std::vector<std::shared_ptr<const AnimationClip>> AnimationClip::Load(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto doc = Resources::LoadJson("clips/" + std::string(name));
    if (!doc) {
        Log::Error("animation clip file not found: " + std::string(name));
        return {};
    }
    std::string error;
    auto clips = FromJson(*doc, &error);
    // Failures are not cached, so a later call reads the file again.
    if (clips.empty()) {
        Log::Error("animation clip file " + std::string(name) + " is malformed: " + error);
        return {};
    }
    cache.emplace(std::string(name), clips);
    return clips;
}

// Clips already handed out stay alive through their shared_ptr; only later Load calls read the
// files anew.
void AnimationClip::ClearCache() { Cache().clear(); }

std::string_view AnimationClip::WrapModeName(WrapMode mode) {
    // A value outside the enum falls back to "once".
    const auto i = static_cast<size_t>(mode);
    return i < kWrapNames.size() ? kWrapNames[i] : kWrapNames[0];
}

} // namespace eng
