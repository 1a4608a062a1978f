#include "engine/platform/ActivityBridge.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/platform/DesktopActivity.h"

namespace eng {
namespace {

std::unique_ptr<ActivityBridge>& Slot() {
    static std::unique_ptr<ActivityBridge> activity;
    return activity;
}

struct Callback {
    std::string object;
    std::string operation;
};

// Callbacks on their way from the activity to the game, filled from any thread.
struct CallbackQueue {
    std::mutex mutex;
    std::deque<Callback> waiting;
};
// Static initialisation runs on the main thread, before anything can call back.
const std::thread::id kMainThread = std::this_thread::get_id();
CallbackQueue& Queue() {
    static CallbackQueue q;
    return q;
}

// Hands the waiting callbacks over first thing in every frame.
class CallbackDelivery : public System {
public:
    void OnInput(World& world) override { ActivityBridge::DeliverToGame(world); }
};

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
    // Whatever the activity answers later must find its way in.
    if (World* w = World::Current()) ListenForCallbacks(*w);
    return Handle(method, args);
}

bool ActivityBridge::LeavesTheApp(std::string_view method) {
    return method == "RateUs" || method == "RateMe" || method == "GoToProtocol" || method == "SendEmail" ||
           method == "SendQQMsg" || method == kOpenUrl;
}

void ActivityBridge::SetOutboundGate(OutboundGate gate) { Gate() = std::move(gate); }

bool ActivityBridge::HasOutboundGate() { return static_cast<bool>(Gate()); }

void ActivityBridge::SendToGame(std::string objectName, std::string operation) {
    CallbackQueue& q = Queue();
    {
        std::lock_guard lock(q.mutex);
        q.waiting.push_back({std::move(objectName), std::move(operation)});
    }
    if (std::this_thread::get_id() == kMainThread)
        if (World* w = World::Current()) ListenForCallbacks(*w);
}

void ActivityBridge::DeliverToGame(World& world) {
    CallbackQueue& q = Queue();
    std::deque<Callback> now;
    {
        std::lock_guard lock(q.mutex);
        now.swap(q.waiting);
    }
    // One at a time, in order; a callback sent while these run waits for the next frame.
    for (Callback& c : now) {
        Journal::RecordActivity(c.operation, nlohmann::json::array(), c.object);
        if (!world.SendMessage(c.object, c.operation)) Log::Warning("activity callback dropped: " + c.object + "." + c.operation);
    }
}

void ActivityBridge::ListenForCallbacks(World& world) { world.Sys<CallbackDelivery>(); }

} // namespace eng
