#include "engine/platform/ActivityBridge.h"

#include "engine/core/Journal.h"
#include "engine/platform/DesktopActivity.h"

namespace eng {
namespace {
std::unique_ptr<ActivityBridge>& Slot() {
    static std::unique_ptr<ActivityBridge> activity;
    return activity;
}
} // namespace

ActivityBridge& ActivityBridge::Current() {
    auto& s = Slot();
    if (!s) s = std::make_unique<DesktopActivity>();
    return *s;
}

std::unique_ptr<ActivityBridge> ActivityBridge::Install(std::unique_ptr<ActivityBridge> activity) {
    auto old = std::move(Slot());
    Slot() = std::move(activity);
    return old;
}

void ActivityBridge::Call(std::string_view method, const nlohmann::json& args) { CallString(method, args); }

std::string ActivityBridge::CallString(std::string_view method, const nlohmann::json& args) {
    nlohmann::json a = args.is_array() ? args : nlohmann::json::array({args});
    Journal::RecordActivity(std::string(method), a);
    return Handle(method, a);
}

} // namespace eng
