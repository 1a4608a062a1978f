#include "game/core/MessageCenter.h"

#include "engine/core/Journal.h"

std::map<std::string, std::vector<MessageCenter::DelMessageDelivery>>& MessageCenter::Map() {
    static std::map<std::string, std::vector<DelMessageDelivery>> map;
    return map;
}

void MessageCenter::AddMsgListener(const std::string& messageType, const DelMessageDelivery& handler) {
    Map()[messageType].push_back(handler);
}

void MessageCenter::RemoveMsgListener(const std::string& messageType, const DelMessageDelivery& handler) {
    auto it = Map().find(messageType);
    if (it == Map().end()) return;
    auto& list = it->second;
    for (auto r = list.rbegin(); r != list.rend(); ++r) {
        if (*r == handler) {
            list.erase(std::next(r).base());
            return;
        }
    }
}

void MessageCenter::DispatchMessage(const std::string& messageType, const MessageEntity* msgEntity) {
    auto it = Map().find(messageType);
    const bool anyone = it != Map().end() && !it->second.empty();
    eng::Journal::RecordMessage(messageType, msgEntity ? msgEntity->KeyJson() : nlohmann::json(),
                                msgEntity ? msgEntity->ValuesJson() : nlohmann::json());
    if (!anyone) return;
    // The handlers present when the dispatch began; changes made by handlers count from the next one.
    const std::vector<DelMessageDelivery> snapshot = it->second;
    for (const auto& h : snapshot) {
        if (h.Alive()) h(msgEntity);
    }
    auto again = Map().find(messageType);
    if (again != Map().end()) std::erase_if(again->second, [](const DelMessageDelivery& h) { return !h.Alive(); });
}

void MessageCenter::ClearMsgListener() { Map().clear(); }

size_t MessageCenter::ListenerCount(const std::string& messageType) {
    auto it = Map().find(messageType);
    return it == Map().end() ? 0 : it->second.size();
}
