#pragma once
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// Opens the apps chosen in the more-games panel. The first time ever ("FirstOpenMore" still "YES") it
/// shows the one-time tip instead, which opens the app when it closes.
class MoreOfUsCanvas : public eng::Component {
    ENG_COMPONENT(MoreOfUsCanvas)
    /// The persisted key (string): "YES" until an app was first opened from the panel, then "NO".
    static constexpr const char* kFirstOpenKey = "FirstOpenMore";

    /// The one-time tip, carrying a DownTipsForOnce.
    eng::Ref<eng::Object> _goShowOnce;

    static void Reflect(eng::TypeBuilder<MoreOfUsCanvas>& b);
    void Awake() override;

    /// True when "FirstOpenMore" (default "YES") reads "YES" in any case.
    static bool IsFirstOpen();

private:
    void OnOpenApp(const MessageEntity* e);
    MessageCenter::Subscription m_onOpen;
};
