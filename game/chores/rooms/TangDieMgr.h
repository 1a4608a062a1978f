#pragma once
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The ironing and folding "烫叠衣服": garments ironed one after the other (each leaves 4 s after its last
/// spot), then garments folded one after the other through touch steps ending in "叠衣服", each sliding
/// out to the left while the next slides in; the last fold ends the level ("烫叠衣服").
class TangDieMgr : public eng::Component {
    ENG_COMPONENT(TangDieMgr)
    static constexpr const char* kFoldStep = "叠衣服";
    static constexpr const char* kLevelKey = "烫叠衣服";
    static constexpr float kFoldStageDelay = 3.0f;
    static constexpr float kEndDelay = 4.0f;
    static constexpr float kSlideSeconds = 2.0f;
    static constexpr float kOutX = -17.0f;

    /// The garments to iron, shown one at a time.
    std::vector<eng::Ref<eng::Object>> _clothes;
    /// The folding stage, shown when the ironing is done.
    eng::Ref<eng::Object> _dieClotheObj;
    /// The garments to fold, one at a time.
    std::vector<eng::Ref<eng::Object>> _dieClothes;
    int _index = 0;
    int _dieIndex = 0;

    static void Reflect(eng::TypeBuilder<TangDieMgr>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnNextClothe(const MessageEntity* msg);
    void OnNextStep(const MessageEntity* msg);
    eng::Tween m_slide;
    bool m_ended = false;
    MessageCenter::Subscription m_onNextClothe, m_onNextStep;
};
