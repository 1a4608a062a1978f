/*
 * Waits for two messages, both subscribed in `Awake`. The end of the folding step reveals the
 * smoothing tool with a circling finger as a hint; the end of the chore starts a delay, after
 * which two stored flags decide where the player goes.
 */
#include "game/chores/rooms/RoomManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/rooms/CleanUpTheRoomEnter.h"
#include "game/core/SceneMgr.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(RoomManager);

namespace {
/// Where the finger circles to show the smoothing.
constexpr eng::Vec2 kSmoothHint{0.8f, -0.69f};
} // namespace

void RoomManager::Reflect(eng::TypeBuilder<RoomManager>& b) { b.Field("_nextStep", &RoomManager::_nextStep); }

void RoomManager::Awake() {
    m_onNext = MessageCenter::AddMsgListener(Msg::kNextStep, {this, &RoomManager::OnNextStep});
    m_onFinish = MessageCenter::AddMsgListener(Msg::kFinishLevel, {this, &RoomManager::OnFinishLevel});
}

void RoomManager::OnNextStep(const MessageEntity* msg) {
    eng::Log::Info("回调");
    // The key names the step that ended; a message without a body or with another key is ignored.
    if (!msg || msg->Key != kSmoothStep) return;
    if (!_nextStep) {
        // The step may be inactive at this moment, so the search includes inactive objects. A tool
        // already set in `_nextStep` skips the search.
        if (eng::Object* step = GetWorld().FindIncludingInactive(kSmoothStep)) _nextStep = step->Child(kSmoothTool);
        if (!_nextStep) {
            eng::Log::Info(std::string("找不到") + kSmoothStep + "/" + kSmoothTool);
            return;
        }
    }
    _nextStep->SetActive(true);
    Finger_Tips::Instance()->ShowRotateFinger(kSmoothHint);
}

void RoomManager::OnFinishLevel(const MessageEntity*) {
    eng::Log::Info("已完成");
    // A chore ends once: a second report would leave twice.
    if (m_finished) return;
    m_finished = true;
    WaitToDoSomething::Instance()->WaitForTimeToDo(kLeaveDelay, [] {
        // The flags are read after the delay, not when the chore ends. Both must be 1: bed 1 and
        // desk 0 leads to the hub, and a flag that was not stored counts as 0.
        const auto& store = eng::KeyValueStore::Main();
        if (store.GetInt(CleanUpTheRoomEnter::kBedKey, 0) == 1 && store.GetInt(CleanUpTheRoomEnter::kDeskKey, 0) == 1)
            MessageCenter::DispatchMessage(Msg::kPlayGameEndAnim, MessageEntity(std::string(kLevelKey)));
        else SceneMgr::Instance().LoadNextScene(kHubScene);
    });
}
