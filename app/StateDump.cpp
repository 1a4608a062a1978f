/*
 * Turns a running world into one JSON object and writes it to disk. WriteStateDump prepares the
 * folder and the stream, then has BuildStateDump gather the parts, which calls ObjectsDump only
 * when objects are asked for. The journal, the log and the main key-value store are shared by the
 * whole process, so just the scene, time, sound and object parts come from the world passed in.
 */
#include "app/StateDump.h"

#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"

using nlohmann::json;

json ObjectsDump(const eng::World& world) {
    json out = json::array();
    eng::SerialContext ctx;
    // References between objects become paths, and a null reference becomes JSON null, so no
    // pointer value reaches the dump.
    ctx.encode = [](const eng::Object* o) -> json { return o ? json(o->Path()) : json(); };
    world.ForEachObject(
        [&](eng::Object& o) {
            if (!o.ActiveInHierarchy()) return;
            json components = json::array();
            for (const auto& c : o.Components()) {
                const eng::TypeInfo& type = c->Type();
                json fields = json::object();
                for (const auto& f : type.fields) fields[f.name] = f.write(c.get(), ctx);
                // A disabled component is still listed, with its flag, because only inactive
                // objects are skipped.
                components.push_back({{"type", type.name}, {"enabled", c->Enabled()}, {"fields", std::move(fields)}});
            }
            out.push_back({{"path", o.Path()}, {"tag", o.Tag()}, {"components", std::move(components)}});
        },
        false);
    return out;
}

json BuildStateDump(const eng::World& world, bool objects) {
    json d = json::object();
    d["scene"] = world.ActiveSceneName();
    d["frame"] = world.Time().frameCount;
    d["time"] = world.Time().time;
    d["prefs"] = eng::KeyValueStore::Main().Snapshot();
    json messages = json::array();
    for (const auto& m : eng::Journal::Messages())
        messages.push_back({{"name", m.name}, {"key", m.key}, {"values", m.values}, {"frame", m.frame}});
    d["messages"] = std::move(messages);
    json activity = json::array();
    for (const auto& a : eng::Journal::Activity()) {
        json call = {{"method", a.method}, {"args", a.args}, {"frame", a.frame}};
        // A call back from the activity names the object it reached.
        if (!a.object.empty()) call["object"] = a.object;
        activity.push_back(std::move(call));
    }
    d["activity"] = std::move(activity);
    // Every play, stop and volume change of the run's sounds, for checks of what was heard.
    if (auto* audio = world.FindSys<eng::AudioSystem>()) d["audio"] = audio->EventsJson();
    else d["audio"] = json::array();
    d["log"] = eng::Log::Lines();
    d["errors"] = eng::Log::Errors();
    if (objects) d["objects"] = ObjectsDump(world);
    return d;
}

bool WriteStateDump(const eng::World& world, const std::filesystem::path& file, bool objects) {
    std::error_code ec;
    // ec is left unread on purpose: if the folder cannot be made, opening the file below fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        eng::Log::Error("cannot write the state dump to " + file.string());
        return false;
    }
    // With the default strict handler, dump would throw on text that is not valid UTF-8.
    out << BuildStateDump(world, objects).dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}
