#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/MessageEntity.h"
#include "game/core/Messages.h"

/// The process-wide message bus, keyed by message name (the names are in Messages.h). Dispatch calls the
/// handlers registered when it began, in registration order, synchronously; nobody listening means
/// nothing happens.
///
/// A component subscribes in Awake and keeps the returned Subscription as a member; the subscription
/// ends itself when the component is destroyed, so no OnDestroy is needed:
///
///     m_onFinish = MessageCenter::AddMsgListener(Msg::kFinishLevel, {this, &OnFinishControl::OnFinishLevel});
class MessageCenter {
public:
    /// A handler: a receiving component and one of its operations taking the (possibly absent) entity.
    /// Two handlers made from the same receiver and operation are equal, so RemoveMsgListener finds
    /// them. A handler whose receiver has been destroyed is skipped (and dropped) rather than called.
    class DelMessageDelivery {
    public:
        template <class R>
        DelMessageDelivery(R* receiver, void (R::*operation)(const MessageEntity*))
            : m_receiver(receiver), m_operation(std::make_shared<Operation<R>>(operation)) {}
        bool operator==(const DelMessageDelivery& o) const {
            return m_receiver == o.m_receiver && m_operation->Same(*o.m_operation);
        }
        bool Alive() const { return static_cast<bool>(m_receiver); }
        void operator()(const MessageEntity* e) const {
            if (eng::Handled* r = m_receiver.Get()) m_operation->Call(r, e);
        }

    private:
        struct OperationBase {
            virtual ~OperationBase() = default;
            virtual bool Same(const OperationBase& other) const = 0;
            virtual void Call(eng::Handled* receiver, const MessageEntity* e) const = 0;
        };
        template <class R>
        struct Operation final : OperationBase {
            explicit Operation(void (R::*op)(const MessageEntity*)) : op(op) {}
            bool Same(const OperationBase& other) const override {
                auto* o = dynamic_cast<const Operation<R>*>(&other);
                return o && o->op == op;
            }
            void Call(eng::Handled* receiver, const MessageEntity* e) const override { (static_cast<R*>(receiver)->*op)(e); }
            void (R::*op)(const MessageEntity*);
        };
        eng::Ref<eng::Handled> m_receiver;
        std::shared_ptr<const OperationBase> m_operation;
    };

    /// One registration, owned by whoever made it: destroying or disconnecting it removes that
    /// registration (and nothing else). Move-only; an empty (default or moved-from) one does nothing.
    class [[nodiscard]] Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& o) noexcept;
        Subscription& operator=(Subscription&& o) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Disconnect(); }
        /// Removes the registration when it is still there; safe to call twice.
        void Disconnect();
        /// True while the registration is on the bus.
        bool Connected() const;

    private:
        friend class MessageCenter;
        Subscription(std::string name, uint64_t id) : m_name(std::move(name)), m_id(id) {}
        std::string m_name;
        uint64_t m_id = 0; ///< 0: empty
    };

    /// Registers handler under messageType, after the handlers already there.
    static Subscription AddMsgListener(const std::string& messageType, const DelMessageDelivery& handler);
    /// Removes the last registration of messageType equal to handler; does nothing when there is none.
    static void RemoveMsgListener(const std::string& messageType, const DelMessageDelivery& handler);
    /// Dispatches to every handler of the name; entity may be null (absent).
    static void DispatchMessage(const std::string& messageType, const MessageEntity* msgEntity);
    static void DispatchMessage(const std::string& messageType, const MessageEntity& msgEntity) {
        DispatchMessage(messageType, &msgEntity);
    }
    /// Drops every registration (their subscriptions then do nothing).
    static void ClearMsgListener();
    /// Number of live registrations under a name (tests).
    static size_t ListenerCount(const std::string& messageType);

private:
    struct Registration {
        uint64_t id;
        DelMessageDelivery handler;
    };
    static std::map<std::string, std::vector<Registration>>& Map();
    static void Remove(const std::string& messageType, uint64_t id);
};
