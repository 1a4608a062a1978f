#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/MessageEntity.h"

/// The process-wide message bus, keyed by message name. Dispatch calls the handlers registered when it
/// began, in registration order, synchronously; nobody listening means nothing happens.
class MessageCenter {
public:
    /// A handler: a receiving component and one of its operations taking the (possibly absent) entity.
    /// Two handlers made from the same receiver and operation are equal, so removal finds them. A
    /// handler whose receiver has been destroyed is skipped (and dropped) rather than called.
    class DelMessageDelivery {
    public:
        template <class R>
        DelMessageDelivery(R* receiver, void (R::*operation)(const MessageEntity*))
            : m_receiver(receiver), m_type(typeid(R)), m_call([operation](eng::Handled* r, const MessageEntity* e) {
                  (static_cast<R*>(r)->*operation)(e);
              }) {
            static_assert(sizeof(operation) <= sizeof(m_op));
            std::memcpy(m_op, &operation, sizeof(operation));
        }
        bool operator==(const DelMessageDelivery& o) const {
            return m_receiver == o.m_receiver && m_type == o.m_type && std::memcmp(m_op, o.m_op, sizeof(m_op)) == 0;
        }
        bool Alive() const { return static_cast<bool>(m_receiver); }
        void operator()(const MessageEntity* e) const {
            if (eng::Handled* r = m_receiver.Get()) m_call(r, e);
        }

    private:
        eng::Ref<eng::Handled> m_receiver;
        std::type_index m_type;
        unsigned char m_op[2 * sizeof(void*)] = {};
        std::function<void(eng::Handled*, const MessageEntity*)> m_call;
    };

    static void AddMsgListener(const std::string& messageType, const DelMessageDelivery& handler);
    static void RemoveMsgListener(const std::string& messageType, const DelMessageDelivery& handler);
    /// Dispatches to every handler of the name; entity may be null (absent).
    static void DispatchMessage(const std::string& messageType, const MessageEntity* msgEntity);
    static void DispatchMessage(const std::string& messageType, const MessageEntity& msgEntity) { DispatchMessage(messageType, &msgEntity); }
    static void ClearMsgListener();
    /// Number of live registrations under a name (tests).
    static size_t ListenerCount(const std::string& messageType);

private:
    static std::map<std::string, std::vector<DelMessageDelivery>>& Map();
};
