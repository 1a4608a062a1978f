/*
 * Keeps messages, activity calls and listeners in one static state created on first use. The
 * accessors return references to the live vectors, so a reference to an element may not outlive
 * the next record or Clear.
 */
#include "engine/core/Journal.h"

#include "engine/core/World.h"

namespace eng {
namespace {
struct JournalState {
    std::vector<Journal::Message> messages;
    std::vector<Journal::ActivityCall> activity;
    std::vector<std::function<void(const Journal::Message&)>> listeners;
};
JournalState& S() {
    static JournalState s;
    return s;
}
int64_t Frame() {
    World* w = World::Current();
    // Records made while no world is current carry frame 0.
    return w ? w->Time().frameCount : 0;
}
} // namespace

void Journal::RecordMessage(std::string name, nlohmann::json key, nlohmann::json values) {
    S().messages.push_back({std::move(name), std::move(key), std::move(values), Frame()});
    // Iterates over a copy, so a listener may add or remove listeners; such changes count from the
    // next message.
    auto listeners = S().listeners;
    for (auto& l : listeners)
        if (l) l(S().messages.back());
}

void Journal::RecordActivity(std::string method, nlohmann::json args, std::string object) {
    // Anything but an array, null included, is replaced by an empty array.
    if (!args.is_array()) args = nlohmann::json::array();
    S().activity.push_back({std::move(method), std::move(args), Frame(), std::move(object)});
}

const std::vector<Journal::Message>& Journal::Messages() { return S().messages; }
const std::vector<Journal::ActivityCall>& Journal::Activity() { return S().activity; }

bool Journal::HasMessage(const std::string& name, size_t fromIndex) {
    const auto& m = S().messages;
    for (size_t i = fromIndex; i < m.size(); ++i)
        if (m[i].name == name) return true;
    return false;
}

std::vector<std::function<void(const Journal::Message&)>>& Journal::MessageListeners() { return S().listeners; }

// Listeners stay registered; only the two records are emptied.
void Journal::Clear() {
    S().messages.clear();
    S().activity.clear();
}

} // namespace eng
