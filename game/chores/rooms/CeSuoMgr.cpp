/*
 * Moves the toilet level from stage to stage by answering messages, each handler hiding finished
 * objects and showing the next ones. One spray message serves two stages and is told apart by its
 * key. Delayed steps go through a timer and do nothing if the manager is gone by then. The world's
 * physics step is changed when rinsing starts, and m_fineStep records that it still has to be put
 * back.
 */
#include "game/chores/rooms/CeSuoMgr.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/chores/framework/Tips_Touch.h"
#include "game/chores/rooms/PenJieCeYe.h"
#include "game/core/Messages.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(CeSuoMgr);

namespace {
// An unset stage object is skipped, so the rest of the handler still runs.
void Show(const eng::Ref<eng::Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}
} // namespace

void CeSuoMgr::Reflect(eng::TypeBuilder<CeSuoMgr>& b) {
    b.Field("_tongCeSuoObj", &CeSuoMgr::_tongCeSuoObj)
        .Field("_shuaCeSuoObj", &CeSuoMgr::_shuaCeSuoObj)
        .Field("_staticJieCeYe", &CeSuoMgr::_staticJieCeYe)
        .Field("_quChuWuZiObj", &CeSuoMgr::_quChuWuZiObj)
        .Field("_ChongCeSuoObj", &CeSuoMgr::_ChongCeSuoObj)
        .Field("_ShuiGuanObj", &CeSuoMgr::_ShuiGuanObj)
        .Field("_staticShuiZhu", &CeSuoMgr::_staticShuiZhu)
        .Field("_CaShuiZiObj", &CeSuoMgr::_CaShuiZiObj);
}

void CeSuoMgr::Awake() {
    m_onNextStep = MessageCenter::AddMsgListener(Msg::kNextStep, {this, &CeSuoMgr::OnNextStep});
    m_onSpray = MessageCenter::AddMsgListener(Msg::kSprayFinished, {this, &CeSuoMgr::OnSprayFinished});
    m_onBrushed = MessageCenter::AddMsgListener(Msg::kBrushedToilet, {this, &CeSuoMgr::OnBrushed});
    m_onWiped = MessageCenter::AddMsgListener(Msg::kWipedWater, {this, &CeSuoMgr::OnWiped});
}

void CeSuoMgr::OnDestroy() {
    // Left before the celebration (the pause menu's replay or return): the next scene gets the
    // project's step back.
    if (m_fineStep) GetWorld().SetFixedDeltaTime(eng::TimeState::kDefaultFixedDeltaTime);
}

void CeSuoMgr::OnNextStep(const MessageEntity*) {
    // Whatever its key, the first step that ends moves on; a later one finds the stage gone.
    if (m_unblocked) return;
    // Set before the wait, so a second message within the 4 seconds starts no second timer.
    m_unblocked = true;
    eng::Ref<CeSuoMgr> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kUnblockDelay, [self] {
        if (!self) return;
        Show(self->_tongCeSuoObj, false);
        Show(self->_shuaCeSuoObj, true);
    });
}

void CeSuoMgr::OnSprayFinished(const MessageEntity* msg) {
    // An absent key compares unequal, so a message without one takes the rinsing branch below, as
    // does a null message.
    if (msg && msg->Key == std::string(PenJieCeYe::kKey)) {
        Show(_staticJieCeYe, false);
        Show(_quChuWuZiObj, true);
        return;
    }
    if (_shuaCeSuoObj) GetWorld().Destroy(*_shuaCeSuoObj);
    Show(_ShuiGuanObj, false);
    Show(_staticShuiZhu, false);
    Show(_CaShuiZiObj, true);
}

void CeSuoMgr::OnBrushed(const MessageEntity*) {
    Show(_quChuWuZiObj, false);
    Show(_ChongCeSuoObj, true);
    // Without a hose head only the hint is left out; the finer physics step still starts.
    if (eng::Object* head = GetWorld().Find(kHoseHead))
        Tips_Touch::Instance()->ShowClick(head->GetTransform().Position().XY() + eng::Vec2{0, 1});
    else eng::Log::Info(std::string("找不到") + kHoseHead);
    // At 0.005 s the physics runs 200 steps per simulated second. This is a setting of the world,
    // not of this object, so it would outlast the manager if not put back.
    GetWorld().SetFixedDeltaTime(kWaterFixedStep);
    m_fineStep = true;
}

void CeSuoMgr::OnWiped(const MessageEntity*) {
    // The level ends once, however the cloth's message came twice.
    if (m_ended) return;
    m_ended = true;
    // The null entity makes OnFinishControl use index 0. Its 1-second wait and kEndDelay both
    // count from here, leaving 3 seconds between sparkle and celebration.
    MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
    eng::Ref<CeSuoMgr> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kEndDelay, [self] {
        if (!self) return;
        self->GetWorld().SetFixedDeltaTime(eng::TimeState::kDefaultFixedDeltaTime);
        // Cleared so that OnDestroy does not set the step a second time.
        self->m_fineStep = false;
        MessageCenter::DispatchMessage(Msg::kPlayGameEndAnim, MessageEntity(std::string(kLevelKey)));
    });
}
