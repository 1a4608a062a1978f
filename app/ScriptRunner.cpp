/*
 * Plays a JSON list of input steps against a running world, one step at a time. Parse checks the
 * whole script first, so a badly formed step is reported before any input is sent. Around a frame,
 * BeforeFrame starts the current step and sends its pointer or key events, and AfterFrame decides
 * whether the step is done. An input step goes from Start, which presses, through a release in a
 * later frame, to Finish, which moves on to the next index. Failures go through Fail, which keeps
 * and logs the message and leaves the index where it is.
 */
#include "app/ScriptRunner.h"

#include <algorithm>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using nlohmann::json;

namespace {

// Parse finds a step's kind by looking for these keys, and Start, BeforeFrame and AfterFrame
// branch on the same strings. A new kind needs a check in Parse and a way to reach Finish, or the
// script stops at it.
constexpr const char* kKinds[] = {"wait", "frames", "tap", "press", "drag", "path", "key", "screenshot", "until"};

// Checks the shape of a target, not whether it exists; Resolve does that when the step starts. On
// false, why holds the first problem found.
bool ValidTarget(const json& t, std::string& why) {
    if (!t.is_object()) {
        why = "a target must be an object";
        return false;
    }
    int kinds = 0;
    for (const char* k : {"object", "tag", "component", "field", "world", "screen"}) kinds += t.contains(k) ? 1 : 0;
    if (kinds != 1) {
        why = "a target names exactly one of object, tag, component, field, world, screen";
        return false;
    }
    for (const char* k : {"object", "tag", "component", "field"})
        if (t.contains(k) && !t[k].is_string()) {
            why = std::string("target ") + k + " must be a string";
            return false;
        }
    for (const char* k : {"world", "screen", "offset"})
        if (t.contains(k) && !(t[k].is_array() && t[k].size() == 2 && t[k][0].is_number() && t[k][1].is_number())) {
            why = std::string("target ") + k + " must be [x, y]";
            return false;
        }
    if (t.contains("index") && !t["index"].is_number_integer()) {
        why = "target index must be a whole number";
        return false;
    }
    return true;
}

bool ValidSeconds(const json& s) { return s.is_number() && s.get<double>() >= 0; }

std::string Describe(const json& t) { return t.dump(-1, ' ', false, json::error_handler_t::replace); }

} // namespace

std::optional<ScriptRunner> ScriptRunner::Parse(const json& script, std::string& error) {
    if (!script.is_array()) {
        error = "the script must be a JSON array of steps";
        return std::nullopt;
    }
    ScriptRunner r;
    for (size_t i = 0; i < script.size(); ++i) {
        const json& s = script[i];
        const std::string where = "script step " + std::to_string(i + 1) + ": ";
        if (!s.is_object()) {
            error = where + "a step must be a JSON object";
            return std::nullopt;
        }
        std::string kind;
        for (const char* k : kKinds)
            if (s.contains(k)) {
                if (!kind.empty()) {
                    error = where + "names both " + kind + " and " + k;
                    return std::nullopt;
                }
                kind = k;
            }
        if (kind.empty()) {
            error = where + "unknown step " + Describe(s);
            return std::nullopt;
        }
        std::string why;
        bool ok = true;
        if (s.contains("held") && (!s["held"].is_string() || (kind != "press" && kind != "drag" && kind != "path"))) {
            error = where + "held takes a file name, on a press, drag or path";
            return std::nullopt;
        }
        // The comma expression sets why and yields false, so a failed check fills in its own
        // message. For {"wait": -1} ValidSeconds is false, why is set and ok becomes false.
        if (kind == "wait") ok = ValidSeconds(s["wait"]) || (why = "wait takes seconds", false);
        else if (kind == "frames")
            ok = (s["frames"].is_number_integer() && s["frames"].get<int64_t>() >= 0) ||
                 (why = "frames takes a whole number", false);
        else if (kind == "tap") ok = ValidTarget(s["tap"], why);
        else if (kind == "press")
            ok = ValidTarget(s["press"], why) &&
                 (ValidSeconds(s.value("seconds", json(0.5))) || (why = "press seconds must be seconds", false));
        else if (kind == "drag") {
            const json& d = s["drag"];
            ok = d.is_object() && d.contains("from") && d.contains("to");
            if (!ok) why = "drag takes {\"from\": T, \"to\": T, \"seconds\": S}";
            else
                ok = ValidTarget(d["from"], why) && ValidTarget(d["to"], why) &&
                     (ValidSeconds(d.value("seconds", json(0.5))) || (why = "drag seconds must be seconds", false));
        } else if (kind == "path") {
            const json& p = s["path"];
            ok = p.is_array() && p.size() >= 2;
            if (!ok) why = "path takes at least two targets";
            for (size_t k = 0; ok && k < p.size(); ++k) ok = ValidTarget(p[k], why);
            if (ok && !ValidSeconds(s.value("seconds", json(1.0)))) ok = false, why = "path seconds must be seconds";
        } else if (kind == "key") ok = s["key"].is_string() || (why = "key takes a key name", false);
        else if (kind == "screenshot") ok = s["screenshot"].is_string() || (why = "screenshot takes a file name", false);
        else if (kind == "until") {
            const json& u = s["until"];
            ok = u.is_object() &&
                 ((u.contains("message") && u["message"].is_string()) || (u.contains("scene") && u["scene"].is_string()));
            if (!ok) why = "until takes {\"message\": NAME} or {\"scene\": NAME}";
            else if (s.contains("timeout") && !ValidSeconds(s["timeout"])) ok = false, why = "timeout must be seconds";
        }
        if (!ok) {
            error = where + why;
            return std::nullopt;
        }
        r.m_steps.push_back({s, kind});
    }
    return r;
}

// Takes the number and kind from the current step, so it must be called while m_index is still in
// range and before Finish moves it.
void ScriptRunner::Fail(const std::string& why) {
    m_error = "script step " + std::to_string(m_index + 1) + " (" + m_steps[m_index].kind + "): " + why;
    eng::Log::Error(m_error);
}

void ScriptRunner::Finish() {
    ++m_index;
    m_started = false;
}

// Turns a target into a screen point. World and screen points are converted directly; the other
// kinds first find an object, whose point then comes from a system that knows it or else from its
// position through the main camera. An empty result means Fail has already been called, so callers
// just return.
std::optional<eng::Vec2> ScriptRunner::Resolve(eng::World& world, const json& t) {
    using namespace eng;
    Vec2 offset;
    if (t.contains("offset")) offset = {t["offset"][0].get<float>(), t["offset"][1].get<float>()};
    Camera* cam = Camera::Main();
    auto fromWorld = [&](Vec2 w) -> std::optional<Vec2> {
        if (!cam) {
            Fail("no camera to turn world point " + Describe(t) + " into a screen point");
            return std::nullopt;
        }
        return cam->WorldToScreenPoint(Vec3(w + offset));
    };
    if (t.contains("world")) return fromWorld({t["world"][0].get<float>(), t["world"][1].get<float>()});
    if (t.contains("screen")) {
        Vec2 s{t["screen"][0].get<float>(), t["screen"][1].get<float>()};
        // The offset is in world units: 2 units at 0.01 units per pixel move the point 200 pixels.
        // Without a camera there is no scale, and the offset is left out.
        if (cam) s += offset / cam->UnitsPerPixel();
        return s;
    }
    const int index = t.value("index", 0);
    Object* obj = nullptr;
    if (t.contains("object")) {
        obj = world.Find(t["object"].get<std::string>());
        if (!obj) {
            Fail("no active object " + t["object"].get<std::string>());
            return std::nullopt;
        }
    } else if (t.contains("tag")) {
        auto all = world.FindAllWithTag(t["tag"].get<std::string>());
        if (index < 0 || static_cast<size_t>(index) >= all.size()) {
            Fail("no active object number " + std::to_string(index) + " with tag " + t["tag"].get<std::string>());
            return std::nullopt;
        }
        obj = all[static_cast<size_t>(index)];
    } else if (t.contains("component")) {
        const std::string type = t["component"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info) {
            Fail("unknown component type " + type);
            return std::nullopt;
        }
        std::vector<Object*> found;
        world.ForEachObject(
            [&](Object& o) {
                if (o.ActiveInHierarchy() && o.GetComponent(*info)) found.push_back(&o);
            },
            false);
        if (index < 0 || static_cast<size_t>(index) >= found.size()) {
            Fail("no active object number " + std::to_string(index) + " with a " + type);
            return std::nullopt;
        }
        obj = found[static_cast<size_t>(index)];
    } else if (t.contains("field")) {
        // "Type.field" or "Type.field[2]"
        std::string spec = t["field"].get<std::string>();
        size_t at = 0;
        // "Type.field[2]" gives at 2, as strtoul stops at the bracket, and leaves "Type.field" in
        // spec. Without a bracket at stays 0.
        if (auto b = spec.find('['); b != std::string::npos) {
            at = std::strtoul(spec.c_str() + b + 1, nullptr, 10);
            spec = spec.substr(0, b);
        }
        const size_t dot = spec.find('.');
        const TypeInfo* info = dot == std::string::npos ? nullptr : TypeRegistry::Get().Find(spec.substr(0, dot));
        const FieldEntry* field = info ? info->FindField(spec.substr(dot + 1)) : nullptr;
        if (!field) {
            Fail("no field " + t["field"].get<std::string>());
            return std::nullopt;
        }
        Component* holder = nullptr;
        world.ForEachObject(
            [&](Object& o) {
                if (!holder && o.ActiveInHierarchy()) holder = o.GetComponent(*info);
            },
            false);
        if (!holder) {
            Fail("no active " + info->name + " for field " + t["field"].get<std::string>());
            return std::nullopt;
        }
        std::vector<Object*> held;
        field->collect(static_cast<const Component*>(holder), held);
        if (at >= held.size()) {
            Fail("field " + t["field"].get<std::string>() + " holds no object number " + std::to_string(at));
            return std::nullopt;
        }
        obj = held[at];
    }
    if (!obj) {
        Fail("target does not resolve: " + Describe(t));
        return std::nullopt;
    }
    // The first system that gives a point for the object decides; the object's world position is
    // used only when none does.
    for (const auto& sys : world.Systems())
        if (auto p = sys->ScreenPointOf(world, *obj)) {
            if (cam) *p += offset / cam->UnitsPerPixel();
            return p;
        }
    return fromWorld(obj->GetTransform().Position().XY());
}

eng::Vec2 ScriptRunner::PathPoint(float t) const {
    // When the points all coincide there is no distance to divide up, so the answer switches to
    // the last point only at the end. The size test comes first, as m_lengths.back() needs a
    // filled list.
    if (m_points.size() == 1 || m_lengths.back() <= 0) return t >= 1 ? m_points.back() : m_points.front();
    const float want = std::clamp(t, 0.0f, 1.0f) * m_lengths.back();
    for (size_t i = 1; i < m_points.size(); ++i) {
        if (want <= m_lengths[i] || i + 1 == m_points.size()) {
            const float seg = m_lengths[i] - m_lengths[i - 1];
            // A segment without length counts as finished instead of dividing by zero.
            const float u = seg > 0 ? (want - m_lengths[i - 1]) / seg : 1;
            return eng::Vec2::Lerp(m_points[i - 1], m_points[i], std::clamp(u, 0.0f, 1.0f));
        }
    }
    return m_points.back();
}

// Notes the time and frame first, since later progress is measured from them, then performs the
// part of the step that needs no waiting. A wait, a frame count and a scene condition do nothing
// more here. If a target does not resolve, it returns with no press sent.
void ScriptRunner::Start(eng::World& world) {
    using namespace eng;
    const Step& s = m_steps[m_index];
    m_started = true;
    m_phase = 0;
    m_startTime = world.Time().unscaledTime;
    m_startFrame = world.Time().frameCount;
    m_points.clear();
    m_lengths.clear();
    auto& input = world.Sys<InputSystem>();
    if (s.kind == "tap" || s.kind == "press") {
        auto p = Resolve(world, s.data[s.kind]);
        if (!p) return;
        m_points = {*p};
        m_seconds = s.kind == "press" ? s.data.value("seconds", 0.5f) : 0.0f;
        input.InjectPointer(0, PointerAction::Down, *p);
    } else if (s.kind == "drag" || s.kind == "path") {
        std::vector<json> targets;
        if (s.kind == "drag") {
            targets = {s.data["drag"]["from"], s.data["drag"]["to"]};
            m_seconds = s.data["drag"].value("seconds", 0.5f);
        } else {
            for (const auto& t : s.data["path"]) targets.push_back(t);
            m_seconds = s.data.value("seconds", 1.0f);
        }
        // All points are resolved before the press and kept as screen points, so the path does not
        // follow objects that move during it.
        for (const auto& t : targets) {
            auto p = Resolve(world, t);
            if (!p) return;
            m_points.push_back(*p);
        }
        m_lengths.push_back(0);
        for (size_t i = 1; i < m_points.size(); ++i)
            m_lengths.push_back(m_lengths.back() + Vec2::Distance(m_points[i - 1], m_points[i]));
        input.InjectPointer(0, PointerAction::Down, m_points.front());
    } else if (s.kind == "key") {
        input.InjectKey(s.data["key"].get<std::string>(), true);
    } else if (s.kind == "screenshot") {
        const std::string file = s.data["screenshot"].get<std::string>();
        if (!screenshot || !screenshot(file)) {
            Fail("could not write screenshot " + file);
            return;
        }
        Log::Info("screenshot " + file);
        // Finishing at once clears m_started, which lets BeforeFrame start the next step before
        // the same frame.
        Finish();
    } else if (s.kind == "until") {
        // Messages sent since the last wait for a message count, so a message raised by the step
        // before is not missed.
        if (s.data["until"].contains("message") &&
            Journal::HasMessage(s.data["until"]["message"].get<std::string>(), m_messageCursor)) {
            // AfterFrame repeats the search, moves the cursor and finishes the step, so such a
            // wait uses no frame. A scene condition is first looked at after a frame.
            AfterFrame(world);
        }
    }
}

// Must be called before the release is injected. True also covers a step without "held"; false
// means Fail was called and the release must not follow.
bool ScriptRunner::ShootHeld(const Step& s) {
    // "held": a picture of the last frame drawn with the pointer still down (what a drag shows).
    if (!s.data.contains("held")) return true;
    const std::string file = s.data["held"].get<std::string>();
    if (!screenshot || !screenshot(file)) {
        Fail("could not write screenshot " + file);
        return false;
    }
    eng::Log::Info("screenshot " + file);
    return true;
}

void ScriptRunner::BeforeFrame(eng::World& world) {
    using namespace eng;
    // Steps that need no frame (screenshots, conditions already met) finish here, several in a row.
    for (int guard = 0; guard < 1000 && !Done(); ++guard) {
        if (!m_started) {
            Start(world);
            if (Failed()) return;
            if (m_started) break;
            continue;
        }
        break;
    }
    if (Done() || !m_started) return;
    const Step& s = m_steps[m_index];
    auto& input = world.Sys<InputSystem>();
    const float elapsed = static_cast<float>(world.Time().unscaledTime - m_startTime);
    // The frame test keeps a release from being sent in the same call as the press, so the press
    // gets a frame of its own first.
    if ((s.kind == "drag" || s.kind == "path") && m_phase == 0 && world.Time().frameCount > m_startFrame) {
        // With m_seconds 0.5 and 0.2 s gone, t is 0.4; a duration of 0 goes straight to the end.
        const float t = m_seconds > 0 ? elapsed / m_seconds : 1.0f;
        if (t >= 1.0f && !ShootHeld(s)) return;
        input.InjectPointer(0, PointerAction::Move, PathPoint(t));
        if (t >= 1.0f) {
            input.InjectPointer(0, PointerAction::Up, m_points.back());
            m_phase = 1;
        }
    } else if ((s.kind == "tap" || s.kind == "press") && m_phase == 0 && world.Time().frameCount > m_startFrame &&
               elapsed + 1e-6f >= m_seconds) {
        // The condition above has a small tolerance, so frame times that add up to just short of
        // m_seconds do not cost one more frame.
        if (!ShootHeld(s)) return;
        input.InjectPointer(0, PointerAction::Up, m_points.front());
        m_phase = 1;
    } else if (s.kind == "key" && m_phase == 0 && world.Time().frameCount > m_startFrame) {
        input.InjectKey(s.data["key"].get<std::string>(), false);
        m_phase = 1;
    }
}

// Only decides whether the current step is over; the next one starts in the following BeforeFrame.
// Start also calls it for a message that has already arrived.
void ScriptRunner::AfterFrame(eng::World& world) {
    using namespace eng;
    if (Done() || !m_started) return;
    const Step& s = m_steps[m_index];
    const double elapsed = world.Time().unscaledTime - m_startTime;
    const int64_t frames = world.Time().frameCount - m_startFrame;
    if (s.kind == "wait") {
        if (elapsed + 1e-6 >= s.data["wait"].get<double>()) Finish();
    } else if (s.kind == "frames") {
        if (frames >= s.data["frames"].get<int64_t>()) Finish();
    } else if (s.kind == "tap" || s.kind == "press" || s.kind == "drag" || s.kind == "path" || s.kind == "key") {
        // Done once the release has gone through a frame.
        if (m_phase == 1 && world.Sys<InputSystem>().PendingEvents() == 0) {
            m_phase = 2;
            Finish();
        }
    } else if (s.kind == "until") {
        const json& u = s.data["until"];
        bool met = false;
        if (u.contains("message")) {
            const std::string name = u["message"].get<std::string>();
            const auto& msgs = Journal::Messages();
            for (size_t i = m_messageCursor; i < msgs.size(); ++i)
                if (msgs[i].name == name) {
                    // The cursor moves just past the match, so one message cannot meet two waits:
                    // from 4 with a match at 6 it becomes 7, and messages 4 and 5 are passed over
                    // as well.
                    m_messageCursor = i + 1;
                    met = true;
                    break;
                }
        } else {
            met = world.ActiveSceneName() == u["scene"].get<std::string>();
        }
        // Tested before the timeout, so a condition met in the very frame the time runs out still
        // counts.
        if (met) {
            Finish();
        } else if (elapsed >= s.data.value("timeout", 30.0)) {
            Fail("timed out after " + std::to_string(s.data.value("timeout", 30.0)) + " s waiting for " + Describe(u));
        }
    }
}
