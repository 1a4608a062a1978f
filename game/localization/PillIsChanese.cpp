#include "game/localization/PillIsChanese.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(PillIsChanese);

void PillIsChanese::Start() {
    static constexpr const char* kNames[] = {"历史最高", "失败UI", "暂停", "图片1", "图片2", "图片3", "商城界面"};
    // The two panels (1 and 6) keep the size the scene gives them.
    static constexpr bool kNativeSize[] = {true, false, true, true, true, true, false};
    constexpr size_t kCount = std::size(kNames);
    if (images.size() < kCount)
        eng::Log::Warning("PillIsChanese: " + std::to_string(images.size()) + " of " + std::to_string(kCount) + " images set");
    for (size_t i = 0; i < kCount && i < images.size(); ++i) {
        eng::Image* img = images[i].Get();
        if (!img) continue;
        LanguageLocalization::Show(*img, LanguageLocalization::GetSprite(kNames[i]));
        if (kNativeSize[i]) img->SetNativeSize();
        // The words of a picture go on its child label of the same name, where the scene has one.
        if (eng::Object* child = img->GetObject().Child(kNames[i]))
            if (auto* label = child->GetComponent<eng::Text>())
                if (auto words = LanguageLocalization::GetLanguage(kNames[i])) label->SetText(*words);
    }
}
