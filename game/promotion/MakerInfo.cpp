/*
 * Loads the maker's settings from the project resource on first use and keeps them in one static
 * record. Read starts from the defaults and replaces only members of the expected type, so a
 * damaged file still gives a full record.
 */
#include "game/promotion/MakerInfo.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace {

std::optional<MakerInfo>& Cached() {
    static std::optional<MakerInfo> info;
    return info;
}

MakerInfo Read() {
    MakerInfo info;
    auto project = eng::Resources::LoadJson("project");
    if (!project || !project->is_object()) return info;
    if (project->contains("parentalGate")) {
        const auto& gate = (*project)["parentalGate"];
        if (gate.is_boolean()) info.parentalGate = gate.get<bool>();
        else eng::Log::Warning("project.json: parentalGate is not true or false; the gate stays on");
    }
    if (project->contains("app") && (*project)["app"].is_object()) {
        const auto& app = (*project)["app"];
        auto text = [&app](const char* key, std::string& out) {
            if (!app.contains(key)) return;
            if (app[key].is_string()) out = app[key].get<std::string>();
            else eng::Log::Warning(std::string("project.json: app.") + key + " is not a text; the default is kept");
        };
        text("web", info.web);
        text("qq", info.qq);
    }
    return info;
}

} // namespace

const MakerInfo& MakerInfo::Get() {
    if (!Cached()) Cached() = Read();
    return *Cached();
}

// Assigns into the record already held, so references handed out by Get stay valid and show the
// new values.
void MakerInfo::Reload() { Cached() = Read(); }
