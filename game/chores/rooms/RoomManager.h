#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The manager of the two tidy-up chores ("叠被子", "整理抽屉"). In the quilt it brings out the smoothing
/// tool once the folding step "去除褶皱" has ended. When a chore is finished it waits 5 seconds, then
/// either ends the bedroom ("PLAY_GAMEEND_ANIM" with "整理房间") when both chores were begun since the
/// selection, or goes back to the hub "整理房间入口".
class RoomManager : public eng::Component {
    ENG_COMPONENT(RoomManager)
    static constexpr const char* kSmoothStep = "去除褶皱";
    static constexpr const char* kSmoothTool = "橡皮擦";
    static constexpr const char* kHubScene = "整理房间入口";
    static constexpr const char* kLevelKey = "整理房间";
    /// Seconds from a finished chore to the hub or the celebration.
    static constexpr float kLeaveDelay = 5.0f;

    /// The smoothing tool, looked up on first use.
    eng::Ref<eng::Object> _nextStep;

    static void Reflect(eng::TypeBuilder<RoomManager>& b);
    void Awake() override;

    void OnNextStep(const MessageEntity* msg);
    void OnFinishLevel(const MessageEntity* msg);

private:
    bool m_finished = false;
    MessageCenter::Subscription m_onNext;
    MessageCenter::Subscription m_onFinish;
};
