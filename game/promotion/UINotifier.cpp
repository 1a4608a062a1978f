/*
 * Turns the object's enabling and disabling into messages, each sent with a default-made value
 * rather than an absent one.
 */
#include "game/promotion/UINotifier.h"

#include "game/core/MessageCenter.h"

ENG_REGISTER(UINotifier);

namespace {
void Send(const char* name) {
    MessageEntity e;
    e.Value.emplace();
    MessageCenter::DispatchMessage(name, e);
}
} // namespace

void UINotifier::OnEnable() { Send(Msg::kLoadMoreOfUsOpen); }

void UINotifier::OnDisable() { Send(Msg::kLoadMoreOfUsClose); }
