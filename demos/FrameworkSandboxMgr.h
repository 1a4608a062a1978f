#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/chores/framework/CreateLine.h"
#include "game/chores/framework/DrawMask.h"
#include "game/chores/framework/FingerTouchControl.h"
#include "game/chores/framework/MoveItemBase.h"
#include "game/core/MessageCenter.h"

/// The manager of the framework sandbox scene, where every touch-step piece can be tried by hand: it
/// puts an arrow over each draggable item and slides the finger from the first one to its slot,
/// answers placements and strokes with a sound, logs each stroke and each pull of the line, and sends "FINISH_LEVEL" once every step and item is
/// done.
class FrameworkSandboxMgr : public eng::Component {
    ENG_COMPONENT(FrameworkSandboxMgr)
    std::vector<eng::Ref<FingerTouchControl>> Steps;
    std::vector<eng::Ref<MoveItemBase>> Items;
    eng::Ref<DrawMask> Brush;
    eng::Ref<CreateLine> Line;
    /// Height of the item arrows over their items, world units.
    float ArrowHeight = 1.3f;
    std::string PlacedAudio = "金币2";
    std::string BrushAudio = "扫把";

    static void Reflect(eng::TypeBuilder<FrameworkSandboxMgr>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void OnNextStep(const MessageEntity* msg);
    void OnItemPlaced(const MessageEntity* msg);

    int StepsDone() const { return m_steps; }
    int ItemsPlaced() const { return m_items; }

private:
    void CheckAllDone();

    std::vector<eng::Ref<eng::Object>> m_arrows;
    int m_steps = 0;
    int m_items = 0;
    bool m_finished = false;
    int m_brushToken = 0;
    int m_endToken = 0;
    size_t m_stampsBefore = 0;
    CreateLine::LineState m_lineState = CreateLine::LineState::disable;
    MessageCenter::Subscription m_onNextStep;
    MessageCenter::Subscription m_onItemPlaced;
};
