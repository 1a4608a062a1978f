/*
 * Tracks progress through a sandbox level by counting messages: Awake subscribes to step and item
 * messages, Start sets up the hints and brush callbacks, and each handled message ends in
 * CheckAllDone. Update separately watches the line by comparing its state with the previous
 * frame's.
 */
#include "demos/FrameworkSandboxMgr.h"

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/TipsManager.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER(FrameworkSandboxMgr);

void FrameworkSandboxMgr::Reflect(eng::TypeBuilder<FrameworkSandboxMgr>& b) {
    b.Field("Steps", &FrameworkSandboxMgr::Steps)
        .Field("Items", &FrameworkSandboxMgr::Items)
        .Field("Brush", &FrameworkSandboxMgr::Brush)
        .Field("Line", &FrameworkSandboxMgr::Line)
        .Field("ArrowHeight", &FrameworkSandboxMgr::ArrowHeight)
        .Field("PlacedAudio", &FrameworkSandboxMgr::PlacedAudio)
        .Field("BrushAudio", &FrameworkSandboxMgr::BrushAudio);
}

void FrameworkSandboxMgr::Awake() {
    m_onNextStep = MessageCenter::AddMsgListener(Msg::kNextStep, {this, &FrameworkSandboxMgr::OnNextStep});
    m_onItemPlaced = MessageCenter::AddMsgListener(Msg::kFinishOneItem, {this, &FrameworkSandboxMgr::OnItemPlaced});
}

void FrameworkSandboxMgr::OnDestroy() {
    // Both brush callbacks capture this, so they must be removed before the manager goes away.
    if (Brush) {
        Brush->onStartDraw.Remove(m_brushToken);
        Brush->onEndDraw.Remove(m_endToken);
    }
}

void FrameworkSandboxMgr::Start() {
    // An empty item still gets a null entry, keeping m_arrows index-aligned with Items for
    // OnItemPlaced.
    for (const auto& item : Items)
        m_arrows.emplace_back(item ? TipsManager::Instance()->Show(item->GetTransform(), ArrowHeight) : nullptr);
    if (!Items.empty() && Items.front() && Items.front()->ItemPos)
        Finger_Tips::Instance()->ShowFinger(Items.front()->GetTransform().Position().XY(),
                                            Items.front()->ItemPos->GetTransform().Position().XY(), 1.5f, true);
    if (Brush) {
        const std::string sound = BrushAudio;
        m_brushToken = Brush->onStartDraw.Add([this, sound](eng::Vec3) {
            m_stampsBefore = Brush->ActiveBrushes().size();
            AudioManager::Instance()->PlayEffect(sound, false);
        });
        m_endToken = Brush->onEndDraw.Add([this](eng::Vec3) {
            // The brush reports a running total, so a stroke is the difference: 12 stamps at the
            // start and 20 at the end log 8.
            const size_t laid = Brush->ActiveBrushes().size() - m_stampsBefore;
            m_stampsBefore = Brush->ActiveBrushes().size();
            if (laid > 0) eng::Log::Info("sandbox: stroke of " + std::to_string(laid) + " stamps");
        });
    }
}

void FrameworkSandboxMgr::Update() {
    if (!Line) return;
    // Logs only on the frame the line enters wait; while it stays there, m_lineState already
    // equals wait.
    if (Line->lineState == CreateLine::LineState::wait && m_lineState != CreateLine::LineState::wait)
        eng::Log::Info("sandbox: line pulled to " + std::to_string(Line->CurPointIndex()) + " points");
    m_lineState = Line->lineState;
}

void FrameworkSandboxMgr::OnNextStep(const MessageEntity* msg) {
    ++m_steps;
    eng::Log::Info("sandbox: step " + (msg && msg->Key ? *msg->Key : std::string()) + " done");
    CheckAllDone();
}

void FrameworkSandboxMgr::OnItemPlaced(const MessageEntity* msg) {
    eng::Object* placed = msg ? msg->GetObject(0) : nullptr;
    // Only the arrow whose item matches the message's object is closed; a null message matches no
    // item.
    for (size_t i = 0; i < Items.size() && i < m_arrows.size(); ++i)
        if (Items[i] && &Items[i]->GetObject() == placed && m_arrows[i]) TipsManager::Instance()->Close(m_arrows[i].Get());
    AudioManager::Instance()->PlayEffect(PlacedAudio, false);
    ++m_items;
    CheckAllDone();
}

void FrameworkSandboxMgr::CheckAllDone() {
    // With 2 Steps and 3 Items, this passes once m_steps reaches 2 and m_items reaches 3, in
    // either order. m_finished is set before dispatching, so later messages cannot announce the
    // finish again.
    if (m_finished || m_steps < static_cast<int>(Steps.size()) || m_items < static_cast<int>(Items.size())) return;
    m_finished = true;
    eng::Log::Info("sandbox: all done");
    MessageCenter::DispatchMessage(Msg::kFinishLevel, nullptr);
}
