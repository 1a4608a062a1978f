#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

/// What the game told the outside world during the run, kept in order for the state dump and tests:
/// every message-bus dispatch and every call into the platform activity. Main thread only.
class Journal {
public:
    struct Message {
        std::string name;
        nlohmann::json key;    ///< a string, or null
        nlohmann::json values; ///< an array, or null when the message carries none
        int64_t frame = 0;
    };
    struct ActivityCall {
        std::string method;
        nlohmann::json args; ///< an array
        int64_t frame = 0;
        /// Empty for a call into the activity; for a call back from it, the object it was sent to.
        std::string object;
    };

    /// Records a bus dispatch (frame is taken from the current world).
    static void RecordMessage(std::string name, nlohmann::json key, nlohmann::json values);
    /// Records a call into the activity (object empty), or one back from it to the named object.
    static void RecordActivity(std::string method, nlohmann::json args, std::string object = {});
    static const std::vector<Message>& Messages();
    static const std::vector<ActivityCall>& Activity();
    /// True when a message of that name was recorded at or after the given index.
    static bool HasMessage(const std::string& name, size_t fromIndex = 0);
    /// Called after every recorded message (scripted waits listen here).
    static std::vector<std::function<void(const Message&)>>& MessageListeners();
    static void Clear();
};

} // namespace eng
