/*
 * The button operation and the delayed sequence both go through Celebrate, so they send the same
 * message. An empty autoKey starts no sequence, leaving only direct calls to announce a chore.
 */
#include "demos/ShellDemoCtrl.h"

#include "game/core/MessageCenter.h"

ENG_REGISTER(ShellDemoCtrl);

void ShellDemoCtrl::Reflect(eng::TypeBuilder<ShellDemoCtrl>& b) {
    b.Field("autoKey", &ShellDemoCtrl::autoKey)
        .Field("autoDelay", &ShellDemoCtrl::autoDelay)
        .Op("Celebrate", &ShellDemoCtrl::Celebrate);
}

void ShellDemoCtrl::Start() {
    if (!autoKey.empty()) StartSequence(AnnounceLater());
}

eng::Sequence ShellDemoCtrl::AnnounceLater() {
    co_await eng::Wait{autoDelay};
    Celebrate(autoKey);
}

void ShellDemoCtrl::Celebrate(const std::string& key) {
    MessageCenter::DispatchMessage(Msg::kPlayGameEndAnim, MessageEntity(key));
}
