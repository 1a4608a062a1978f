#pragma once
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
};

} // namespace eng
