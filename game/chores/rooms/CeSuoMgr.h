#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The toilet "清洁厕所": five stages, each a group of objects shown and hidden as the one before ends.
/// Unblocking (a touch step; its "NEXT_STEP" moves on 4 seconds later), the cleaner bottle ("喷完" with
/// "洁厕剂"), brushing ("完成刷厕所"), rinsing with the hose ("喷完" with "水") and drying ("完成擦水渍"),
/// then the sparkle and, 4 seconds later, the celebration "清洁厕所".
///
/// Water runs from rinsing on, so the physics step is 0.005 s from the start of rinsing until the
/// celebration; the project's step comes back then, or when the scene is left before that.
class CeSuoMgr : public eng::Component {
    ENG_COMPONENT(CeSuoMgr)
    /// Seconds from the unblocking's "NEXT_STEP" to the cleaner stage.
    static constexpr float kUnblockDelay = 4.0f;
    /// Seconds from the sparkle to the celebration.
    static constexpr float kEndDelay = 4.0f;
    /// The physics step while the water runs.
    static constexpr float kWaterFixedStep = 0.005f;
    /// The celebration's key.
    static constexpr const char* kLevelKey = "清洁厕所";
    /// The hose head: the click hint shows 1 unit above it.
    static constexpr const char* kHoseHead = "水管头";

    /// The unblocking stage.
    eng::Ref<eng::Object> _tongCeSuoObj;
    /// The cleaner and brushing stages.
    eng::Ref<eng::Object> _shuaCeSuoObj;
    /// The cleaner on the bowl, hidden once it has been sprayed.
    eng::Ref<eng::Object> _staticJieCeYe;
    /// The brushing stage.
    eng::Ref<eng::Object> _quChuWuZiObj;
    /// The rinsing stage.
    eng::Ref<eng::Object> _ChongCeSuoObj;
    /// The hose.
    eng::Ref<eng::Object> _ShuiGuanObj;
    /// The water in the bowl while rinsing, hidden when rinsing is done.
    eng::Ref<eng::Object> _staticShuiZhu;
    /// The drying stage.
    eng::Ref<eng::Object> _CaShuiZiObj;

    static void Reflect(eng::TypeBuilder<CeSuoMgr>& b);
    void Awake() override;
    void OnDestroy() override;

    void OnNextStep(const MessageEntity* msg);
    void OnSprayFinished(const MessageEntity* msg);
    void OnBrushed(const MessageEntity* msg);
    void OnWiped(const MessageEntity* msg);

    bool Unblocked() const { return m_unblocked; }
    bool FineStep() const { return m_fineStep; }

private:
    bool m_unblocked = false;
    bool m_fineStep = false;
    bool m_ended = false;
    MessageCenter::Subscription m_onNextStep;
    MessageCenter::Subscription m_onSpray;
    MessageCenter::Subscription m_onBrushed;
    MessageCenter::Subscription m_onWiped;
};
