#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

/// The application's host activity, reached by method name (on a phone, the Android activity's Java
/// side; here the desktop stand-in). Every call is journalled for the state dump before it is carried
/// out. Main thread only.
class ActivityBridge {
public:
    virtual ~ActivityBridge() = default;

    /// The activity of this run (the desktop one unless a test installs another).
    static ActivityBridge& Current();
    /// Replaces the activity (tests install a recording one); returns the previous one.
    static std::unique_ptr<ActivityBridge> Install(std::unique_ptr<ActivityBridge> activity);

    /// Invokes a method with string arguments (an array, possibly empty). Unknown methods are logged.
    void Call(std::string_view method, const nlohmann::json& args = nlohmann::json::array());
    /// As Call, for methods that answer with a string ("" when they have no answer).
    std::string CallString(std::string_view method, const nlohmann::json& args = nlohmann::json::array());

protected:
    /// Carries out a call; returns its string answer.
    virtual std::string Handle(std::string_view method, const nlohmann::json& args) = 0;
};

} // namespace eng
