/*
 * Answers the open-app message either with a one-time tip or with a direct jump to the chosen app.
 * Awake subscribes, and OnOpenApp reads the persisted flag to pick the branch. On the first open
 * the package name is handed to the tip's DownTipsForOnce; afterwards it goes straight to the
 * activity as "RateUs".
 */
#include "game/promotion/MoreOfUsCanvas.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/ActivityBridge.h"
#include "game/promotion/DownTipsForOnce.h"

ENG_REGISTER(MoreOfUsCanvas);

void MoreOfUsCanvas::Reflect(eng::TypeBuilder<MoreOfUsCanvas>& b) { b.Field("_goShowOnce", &MoreOfUsCanvas::_goShowOnce); }

void MoreOfUsCanvas::Awake() {
    m_onOpen = MessageCenter::AddMsgListener(Msg::kMoreOfUsCanvasOpenApp, {this, &MoreOfUsCanvas::OnOpenApp});
}

bool MoreOfUsCanvas::IsFirstOpen() {
    std::string stored = eng::KeyValueStore::Main().GetString(kFirstOpenKey, "YES");
    // Taking each character as unsigned char keeps std::toupper defined for bytes above 127, which
    // may be negative as plain char.
    std::transform(stored.begin(), stored.end(), stored.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return stored == "YES";
}

void MoreOfUsCanvas::OnOpenApp(const MessageEntity* e) {
    // Every panel's handler hears the message; only a shown one answers, so an app chosen in the pop-up
    // is not opened a second time by the entrance's hidden panel.
    if (!GetObject().ActiveInHierarchy()) return;
    const std::string p = e ? e->Get<std::string>(0) : std::string();
    if (IsFirstOpen()) {
        eng::Log::Warning("MoreOfUsCanvas_OpenApp首次展示");
        // Stored before the tip is looked up, so the next message takes the jump branch even when
        // no tip is set.
        eng::KeyValueStore::Main().SetString(kFirstOpenKey, "NO");
        if (eng::Object* tip = _goShowOnce.Get()) {
            // The package name is set before the tip is activated, so the tip has it from the
            // moment it shows.
            if (auto* down = tip->GetComponent<DownTipsForOnce>()) down->packageName = p;
            tip->SetActive(true);
        }
        return;
    }
    eng::Log::Warning("MoreOfUsCanvas_OpenApp不是首次展示,正式跳转" + p);
    if (_goShowOnce) _goShowOnce->SetActive(false);
    eng::ActivityBridge::Current().Call("RateUs", nlohmann::json::array({p}));
}
