/*
 * Leads the laundry from one message to the next. OnSort counts pieces and swaps the sorting stage
 * for the washing one; OnWash, OnAddDetergent and OnPoured then each point out the next object and
 * give it the component that lets it respond. OnStart runs the drum and listens for its
 * completion, which OnRunComplete turns into the end of the level and the change of scene. These
 * steps share m_machine, the armature that is closed, run and opened, and from which OnDestroy
 * takes the listener.
 */
#include "game/chores/rooms/XiYiFuMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/TipsManager.h"
#include "game/chores/rooms/MoveItemGaiZi.h"
#include "game/chores/rooms/MoveItemXiYiYe.h"
#include "game/chores/rooms/StartButton.h"
#include "game/core/SceneMgr.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(XiYiFuMgr);

namespace {

constexpr eng::Vec2 kFirstHintEnd{7, -2.4f};
constexpr eng::Vec2 kWashHintFrom{-4.8f, -4.1f};
constexpr eng::Vec2 kWashHintTo{4, -2.2f};
constexpr eng::Vec3 kLidOnDrum{-2.6f, 3.35f, 0};
constexpr eng::Vec3 kButtonOnDrum{2.45f, 3.18f, 0};

void SetShown(const eng::Ref<eng::Armature>& a, bool shown) {
    if (eng::Armature* m = a.Get()) m->GetObject().SetActive(shown);
}

} // namespace

void XiYiFuMgr::Reflect(eng::TypeBuilder<XiYiFuMgr>& b) {
    b.Field("_yiFuFenLei", &XiYiFuMgr::_yiFuFenLei)
        .Field("_whiteCount", &XiYiFuMgr::_whiteCount)
        .Field("_colorCount", &XiYiFuMgr::_colorCount)
        .Field("_washingClothe", &XiYiFuMgr::_washingClothe)
        .Field("_whiteMachine", &XiYiFuMgr::_whiteMachine)
        .Field("_colorMachine", &XiYiFuMgr::_colorMachine)
        .Field("_gaiZi", &XiYiFuMgr::_gaiZi)
        .Field("_xiYiYe", &XiYiFuMgr::_xiYiYe)
        .Field("_startObj", &XiYiFuMgr::_startObj)
        .Field("_isRun", &XiYiFuMgr::_isRun)
        .Field("_clothes", &XiYiFuMgr::_clothes)
        .Field("_whiteTrans", &XiYiFuMgr::_whiteTrans)
        .Field("_colorTrans", &XiYiFuMgr::_colorTrans)
        .Field("_colTrans", &XiYiFuMgr::_colTrans);
}

void XiYiFuMgr::Awake() {
    m_onSort = MessageCenter::AddMsgListener(Msg::kSortClothe, {this, &XiYiFuMgr::OnSort});
    m_onWash = MessageCenter::AddMsgListener(Msg::kWashClothe, {this, &XiYiFuMgr::OnWash});
    m_onAdd = MessageCenter::AddMsgListener(Msg::kAddDetergent, {this, &XiYiFuMgr::OnAddDetergent});
    m_onPoured = MessageCenter::AddMsgListener(Msg::kDetergentPoured, {this, &XiYiFuMgr::OnPoured});
    m_onStart = MessageCenter::AddMsgListener(Msg::kStartWasher, {this, &XiYiFuMgr::OnStart});
}

void XiYiFuMgr::Start() { Finger_Tips::Instance()->ShowFinger(kFirstHintEnd, 2, true); }

void XiYiFuMgr::OnDestroy() {
    // m_listener is still 0 when the drum was never started, and then there is nothing to remove.
    // The Ref covers a machine that went before this component.
    if (eng::Armature* m = m_machine.Get(); m && m_listener) m->RemoveEventListener(m_listener);
}

void XiYiFuMgr::OnSort(const MessageEntity* msg) {
    // A null message, or a key other than "White", counts as a coloured piece.
    if (msg && msg->Key == "White") ++_whiteCount;
    else ++_colorCount;
    // Both counts must be full: 3 white and 5 coloured pieces still return here, and the sixth
    // coloured one goes on. m_sorted keeps later pieces from finishing the stage a second time.
    if (m_sorted || _whiteCount < kWhitePieces || _colorCount < kColorPieces) return;
    m_sorted = true;
    eng::Log::Info("衣服分类完成");
    MessageCenter::DispatchMessage(Msg::kFinishLevel, MessageEntity(std::nullopt, 1));
    eng::Ref<XiYiFuMgr> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kStageDelay, [self] {
        if (!self) return;
        if (eng::Object* o = self->_yiFuFenLei.Get()) o->SetActive(false);
        TipsManager::Instance()->Clear();
        if (eng::Object* o = self->_washingClothe.Get()) o->SetActive(true);
        Finger_Tips::Instance()->ShowFinger(kWashHintFrom, kWashHintTo, 1.5f, true);
    });
}

void XiYiFuMgr::OnWash(const MessageEntity* msg) {
    TipsManager::Instance()->Clear();
    const bool white = msg && msg->Key == "White";
    // The bundle of the other colour is found by its object name and destroyed, so the wash goes
    // on with one colour and its machine.
    if (eng::Object* other = GetWorld().Find(white ? kColorBundle : kWhiteBundle)) GetWorld().Destroy(*other);
    SetShown(_whiteMachine, white);
    SetShown(_colorMachine, !white);
    // Set before the wait below, whose callback plays "Close" on it.
    m_machine = white ? _whiteMachine : _colorMachine;
    eng::Ref<XiYiFuMgr> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kCloseDelay, [self] {
        if (!self) return;
        eng::Log::Info("洗衣机关门音效");
        AudioManager::Instance()->PlayEffect("门打开", false);
        if (eng::Armature* m = self->m_machine.Get()) m->Play("Close", 1);
        if (eng::Object* lid = self->_gaiZi.Get()) {
            TipsManager::Instance()->Show(lid->GetTransform(), 1);
            // The check keeps a repeated message from adding a second component to the same lid;
            // the bottle and the button are handled the same way.
            if (!lid->GetComponent<MoveItemGaiZi>()) lid->AddComponent<MoveItemGaiZi>();
        }
    });
}

void XiYiFuMgr::OnAddDetergent(const MessageEntity*) {
    eng::Object* bottle = _xiYiYe.Get();
    if (!bottle) return;
    TipsManager::Instance()->Show(bottle->GetTransform(), 2);
    if (!bottle->GetComponent<MoveItemXiYiYe>()) bottle->AddComponent<MoveItemXiYiYe>();
}

void XiYiFuMgr::OnPoured(const MessageEntity*) {
    eng::Object* button = _startObj.Get();
    if (!button) return;
    TipsManager::Instance()->Show(button->GetTransform(), 1);
    // A press on the button now sends kStartWasher, which leads to OnStart.
    if (!button->GetComponent<StartButton>()) button->AddComponent<StartButton>();
}

void XiYiFuMgr::PlaceOnDrum(eng::Object* o, eng::Object& inside, eng::Vec3 local) {
    if (!o) return;
    // The parent comes first, because the local position is measured from it. An object that is
    // gone is skipped and does not stop the run.
    o->GetTransform().SetParent(&inside.GetTransform(), true);
    o->GetTransform().SetLocalPosition(local);
}

void XiYiFuMgr::OnStart(const MessageEntity*) {
    // Takes the white machine if it is active in the scene and otherwise the coloured one, without
    // relying on the choice made in OnWash; m_machine is then set to match.
    eng::Armature* machine =
        _whiteMachine && _whiteMachine->GetObject().ActiveInHierarchy() ? _whiteMachine.Get() : _colorMachine.Get();
    if (!machine) return;
    m_machine = machine;
    // From now on the lid and the button move with the machine's drawing.
    if (eng::Object* inside = machine->GetObject().Child(kInside)) {
        PlaceOnDrum(_gaiZi.Get(), *inside, kLidOnDrum);
        PlaceOnDrum(_startObj.Get(), *inside, kButtonOnDrum);
    }
    eng::Ref<XiYiFuMgr> self(this);
    // Added before Play, so the listener is in place for whatever completion the run reports.
    m_listener = machine->AddEventListener(eng::Armature::kComplete, [self](const eng::ArmatureEvent&) {
        if (self) self->OnRunComplete();
    });
    machine->Play("Work", kWorkPlays);
    eng::Log::Info("洗衣机工作音效");
    // OnRunComplete stops this sound by name, so the two strings must stay the same.
    AudioManager::Instance()->PlayEffect("洗衣", true);
}

void XiYiFuMgr::OnRunComplete() {
    // The listener stays on the armature after the run, so a completion of the opening animation
    // played below would come back here. The flag lets the ending happen once.
    if (_isRun) return;
    _isRun = true;
    eng::Log::Info("停止洗衣机工作音效");
    AudioManager::Instance()->StopEffect("洗衣");
    eng::Log::Info("洗衣机开门音效");
    AudioManager::Instance()->PlayEffect("门打开", false);
    // Undoes the pressed picture set by StartButton. That component's own _isRun stays set, so the
    // button looks released but does not start the drum again.
    if (eng::Object* button = _startObj.Get())
        if (auto* sprite = button->GetComponent<eng::SpriteRenderer>())
            sprite->SetSprite(eng::Sprite::Load(StartButton::kReleasedSprite));
    if (eng::Armature* m = m_machine.Get()) m->Play("StaticOpenFill", 1);
    MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
    // The callback uses nothing of this component, so it needs no Ref and works even if the
    // component is gone by then.
    WaitToDoSomething::Instance()->WaitForTimeToDo(kStageDelay, [] { SceneMgr::Instance().LoadNextScene(kNextScene); });
}
