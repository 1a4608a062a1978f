#pragma once
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/chores/rooms/MoveItemClothes.h"
#include "game/core/MessageCenter.h"

/// The hanging "晾衣服": ten clean pieces to hang on the line. The coloured five wait until five are up
/// and the line has slid along to its empty places; the tenth ends the level ("晾洗衣服").
class LiangYiFuMgr : public eng::Component {
    ENG_COMPONENT(LiangYiFuMgr)
    static constexpr int kSlideAt = 5;
    static constexpr int kEndAt = 10;
    static constexpr eng::Vec3 kLineSlidTo{-21.5f, 0, 0};
    static constexpr float kSlideSeconds = 2.0f;
    static constexpr float kEndDelay = 3.0f;
    static constexpr const char* kLevelKey = "晾洗衣服";

    /// The parent of the coloured pieces.
    eng::Ref<eng::Object> _colorfulClothe;
    /// The line with its places, slid along after five pieces.
    eng::Ref<eng::Object> _moveObj;
    /// The coloured pieces, found under _colorfulClothe when the scene starts.
    std::vector<eng::Ref<MoveItemClothes>> _colorfulMove;
    /// Pieces hung.
    int _count = 0;
    /// The line has been slid.
    bool _isMove = false;

    static void Reflect(eng::TypeBuilder<LiangYiFuMgr>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnHung(const MessageEntity* msg);
    eng::Tween m_slide;
    MessageCenter::Subscription m_onHung;
};
