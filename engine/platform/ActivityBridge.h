#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

class World;

/// The application's host activity, reached by method name (on a phone, the Android activity's Java
/// side; here the desktop stand-in). Every call is journalled for the state dump before it is carried
/// out. Main thread only, except SendToGame.
///
/// The way back: the activity reports outcomes by calling an operation, with no argument, on a game
/// object it knows by name (SendToGame). The operation is any one the object's components register with
/// `.Op(...)`; the object's name is agreed with the activity and kept stable (the rewarded-video panel's
/// is WatchVideoContinue::kObjectName). A phone build's Java side sends the same object and operation
/// names through its own native entry point, which forwards to SendToGame.
///
/// Calls that take the player out of the game (store pages, mail, chat, the protocol and web pages; see
/// LeavesTheApp) pass the outbound gate first when one is set: the call is held, the gate asks its
/// question, and only a passed gate carries the call out (journal and activity). Every caller goes
/// through Call, so a new button cannot skip the gate:
///
///     ActivityBridge::SetOutboundGate([](const OutboundCall& call, std::function<void()> pass) {
///         ShowGrownUpCheck(call, std::move(pass)); // calls pass() only when a grown-up answered
///     });
class ActivityBridge {
public:
    /// A call held by the outbound gate.
    struct OutboundCall {
        std::string method;
        nlohmann::json args; ///< always an array
    };
    /// Decides on a held call: calls `pass` (at most once, possibly frames later) when the call may go;
    /// drops it otherwise. `pass` forwards to the activity current when it runs.
    using OutboundGate = std::function<void(const OutboundCall& call, std::function<void()> pass)>;

    /// The method that opens a web address in the system browser (one string argument).
    static constexpr const char* kOpenUrl = "OpenURL";

    virtual ~ActivityBridge() = default;

    /// The activity of this run (the desktop one unless a test installs another).
    static ActivityBridge& Current();
    /// Replaces the activity (tests install a recording one); returns the previous one.
    static std::unique_ptr<ActivityBridge> Install(std::unique_ptr<ActivityBridge> activity);

    /// Invokes a method with string arguments (an array, possibly empty). Unknown methods are logged.
    void Call(std::string_view method, const nlohmann::json& args = nlohmann::json::array());
    /// As Call, for methods that answer with a string ("" when they have no answer).
    std::string CallString(std::string_view method, const nlohmann::json& args = nlohmann::json::array());
    /// Opens a web address in the system browser: the outbound call kOpenUrl.
    void OpenURL(const std::string& address) { Call(kOpenUrl, nlohmann::json::array({address})); }

    /// True for the methods that leave the game: "RateUs", "RateMe", "GoToProtocol", "SendEmail",
    /// "SendQQMsg" and kOpenUrl.
    static bool LeavesTheApp(std::string_view method);
    /// Sets the gate every outbound call passes (an empty one lets them straight through, the default).
    /// A held call answers "" to CallString.
    static void SetOutboundGate(OutboundGate gate);
    /// True while a gate is set.
    static bool HasOutboundGate();

    /// A call back from the activity: queued, and delivered at the start of the next frame (its input
    /// phase) on the main thread, in the order sent, to every component of the active object named
    /// objectName that has the operation (World::SendMessage). Never runs inside the caller, so an
    /// activity may answer from within a call into it. Safe from any thread. A callback whose object or
    /// operation is missing is logged and dropped. Each delivered callback is journalled (the operation
    /// as the method, with the object's name).
    static void SendToGame(std::string objectName, std::string operation);
    /// Delivers the waiting callbacks now (the frame does this; tests may call it).
    static void DeliverToGame(World& world);
    /// Makes the world deliver callbacks each frame. Done by every call into the activity and by
    /// SendToGame on the main thread; a receiver may also call it when it is created.
    static void ListenForCallbacks(World& world);

protected:
    /// Carries out a call; returns its string answer.
    virtual std::string Handle(std::string_view method, const nlohmann::json& args) = 0;

private:
    /// Journals and carries out a call that needs no gate (or has passed it).
    std::string Forward(std::string_view method, const nlohmann::json& args);
};

} // namespace eng
