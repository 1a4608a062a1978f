#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// Brings out the window wiper once the cleaner has been sprayed ("喷完清洁剂").
class CaBoLi : public eng::Component {
    ENG_COMPONENT(CaBoLi)
    eng::Ref<eng::Object> _xiangPiCa;

    static void Reflect(eng::TypeBuilder<CaBoLi>& b);
    void Awake() override;

    void OnSprayDone(const MessageEntity* msg);

private:
    MessageCenter::Subscription m_onSprayDone;
};
