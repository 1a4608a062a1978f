#include "game/promotion/DownTipsForOnce.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/ActivityBridge.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"

ENG_REGISTER(DownTipsForOnce);

void DownTipsForOnce::Reflect(eng::TypeBuilder<DownTipsForOnce>& b) {
    b.Field("_imageFinger", &DownTipsForOnce::_imageFinger)
        .Field("packageName", &DownTipsForOnce::packageName)
        .Op("InActiveMe", &DownTipsForOnce::InActiveMe);
}

void DownTipsForOnce::Start() {
    const std::string line = "点击这里还有更多好玩的";
    if (VoiceManager* voices = VoiceManager::Instance()) voices->PlayVoices(std::vector<std::string>{line});
    else AudioManager::Instance()->PlayVoice(line);
    Invoke("InActiveMe", kCloseAfter);
    if (eng::Image* finger = _imageFinger.Get())
        eng::Tweens::DOPunchScale(finger->GetTransform(), {0.15f, 0.15f, 0}, 0.8f, 4).SetLoops(-1);
}

void DownTipsForOnce::Update() {
    const auto& input = GetWorld().Sys<eng::InputSystem>();
    if (input.GetMouseButtonDown(0)) InActiveMe();
}

void DownTipsForOnce::InActiveMe() {
    // A press and the timer can both arrive; the store page opens once. A delayed call still runs on a
    // hidden object, so the timer is stopped here too.
    CancelInvoke("InActiveMe");
    if (!GetObject().ActiveSelf()) return;
    GetObject().SetActive(false);
    eng::Log::Warning("真正跳转到应用市场:" + packageName);
    eng::ActivityBridge::Current().Call("RateUs", nlohmann::json::array({packageName}));
}
