#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

/// The application's host activity, reached by method name (on a phone, the Android activity's Java
/// side; here the desktop stand-in). Every call is journalled for the state dump before it is carried
/// out. Main thread only.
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

protected:
    /// Carries out a call; returns its string answer.
    virtual std::string Handle(std::string_view method, const nlohmann::json& args) = 0;

private:
    /// Journals and carries out a call that needs no gate (or has passed it).
    std::string Forward(std::string_view method, const nlohmann::json& args);
};

} // namespace eng
