/*
 * Delivers named messages, within the dispatching call, to handlers kept in one map for the whole
 * process, in the order they were added. Each registration has its own id, through which its
 * Subscription removes just that one. Handlers no longer alive are skipped and then dropped.
 */
#include "game/core/MessageCenter.h"

#include <algorithm>

#include "engine/core/Journal.h"

std::map<std::string, std::vector<MessageCenter::Registration>>& MessageCenter::Map() {
    // Never destroyed: a persistent component's subscription may end after static destruction began.
    static auto* map = new std::map<std::string, std::vector<Registration>>();
    return *map;
}

namespace {
// Starts at 1, because id 0 marks a Subscription that holds nothing.
uint64_t g_nextId = 1;
} // namespace

MessageCenter::Subscription MessageCenter::AddMsgListener(const std::string& messageType, const DelMessageDelivery& handler) {
    const uint64_t id = g_nextId++;
    Map()[messageType].push_back({id, handler});
    return Subscription(messageType, id);
}

void MessageCenter::RemoveMsgListener(const std::string& messageType, const DelMessageDelivery& handler) {
    auto it = Map().find(messageType);
    if (it == Map().end()) return;
    auto& list = it->second;
    for (auto r = list.rbegin(); r != list.rend(); ++r) {
        if (r->handler == handler) {
            // Of equal handlers the last added goes. In a list of three, rbegin() stands for index
            // 2 and std::next(r).base() is the forward iterator to that same index.
            list.erase(std::next(r).base());
            return;
        }
    }
}

void MessageCenter::Remove(const std::string& messageType, uint64_t id) {
    auto it = Map().find(messageType);
    if (it == Map().end()) return;
    std::erase_if(it->second, [id](const Registration& r) { return r.id == id; });
}

void MessageCenter::DispatchMessage(const std::string& messageType, const MessageEntity* msgEntity) {
    auto it = Map().find(messageType);
    const bool anyone = it != Map().end() && !it->second.empty();
    // Recorded before the check for listeners, so messages nobody hears are in the journal too.
    eng::Journal::RecordMessage(messageType, msgEntity ? msgEntity->KeyJson() : nlohmann::json(),
                                msgEntity ? msgEntity->ValuesJson() : nlohmann::json());
    if (!anyone) return;
    // The handlers present when the dispatch began; changes made by handlers count from the next one.
    const std::vector<Registration> snapshot = it->second;
    for (const auto& r : snapshot) {
        // Asked just before each call, since an earlier handler may have ended a later one's
        // target.
        if (r.handler.Alive()) r.handler(msgEntity);
    }
    // Looked up again, because a handler may have cleared the map and left the first iterator
    // invalid.
    auto again = Map().find(messageType);
    if (again != Map().end()) std::erase_if(again->second, [](const Registration& r) { return !r.handler.Alive(); });
}

// Subscriptions keep their ids after this; their Connected() turns false and Disconnect() finds
// nothing to remove.
void MessageCenter::ClearMsgListener() { Map().clear(); }

size_t MessageCenter::ListenerCount(const std::string& messageType) {
    auto it = Map().find(messageType);
    return it == Map().end() ? 0 : it->second.size();
}

MessageCenter::Subscription::Subscription(Subscription&& o) noexcept : m_name(std::move(o.m_name)), m_id(o.m_id) { o.m_id = 0; }

MessageCenter::Subscription& MessageCenter::Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // Ends the registration held so far; without this its id would be lost and it would stay
        // in the map.
        Disconnect();
        m_name = std::move(o.m_name);
        m_id = o.m_id;
        o.m_id = 0;
    }
    return *this;
}

void MessageCenter::Subscription::Disconnect() {
    if (m_id == 0) return;
    MessageCenter::Remove(m_name, m_id);
    m_id = 0;
}

bool MessageCenter::Subscription::Connected() const {
    if (m_id == 0) return false;
    auto it = Map().find(m_name);
    return it != Map().end() &&
           std::any_of(it->second.begin(), it->second.end(), [this](const Registration& r) { return r.id == m_id; });
}
