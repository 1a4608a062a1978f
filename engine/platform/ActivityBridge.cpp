#include "engine/platform/ActivityBridge.h"

#include "engine/core/Journal.h"
#include "engine/platform/DesktopActivity.h"

namespace eng {
namespace {
std::unique_ptr<ActivityBridge>& Slot() {
    static std::unique_ptr<ActivityBridge> activity;
    return activity;
}
ActivityBridge::OutboundGate& Gate() {
    static ActivityBridge::OutboundGate gate;
    return gate;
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
    if (LeavesTheApp(method) && Gate()) {
        // Copied: the gate may answer frames later, after the caller and its arguments are gone, and the
        // activity may have been replaced by then.
        OutboundCall call{std::string(method), a};
        Gate()(call, [call] { ActivityBridge::Current().Forward(call.method, call.args); });
        return {};
    }
    return Forward(method, a);
}

std::string ActivityBridge::Forward(std::string_view method, const nlohmann::json& args) {
    Journal::RecordActivity(std::string(method), args);
    return Handle(method, args);
}

bool ActivityBridge::LeavesTheApp(std::string_view method) {
    return method == "RateUs" || method == "RateMe" || method == "GoToProtocol" || method == "SendEmail" ||
           method == "SendQQMsg" || method == kOpenUrl;
}

void ActivityBridge::SetOutboundGate(OutboundGate gate) { Gate() = std::move(gate); }

bool ActivityBridge::HasOutboundGate() { return static_cast<bool>(Gate()); }

} // namespace eng
