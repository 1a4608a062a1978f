/*
 * Turns a finish message into a sound and a particle effect after a fixed wait. Awake subscribes,
 * the handler picks the index at once, and the timer's callback does the playing.
 */
#include "game/chores/framework/OnFinishControl.h"

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(OnFinishControl);

void OnFinishControl::Reflect(eng::TypeBuilder<OnFinishControl>& b) { b.Field("_particles", &OnFinishControl::_particles); }

void OnFinishControl::Awake() {
    m_onFinish = MessageCenter::AddMsgListener(Msg::kFinishLevel, {this, &OnFinishControl::OnFinishLevel});
}

void OnFinishControl::OnFinishLevel(const MessageEntity* msg) {
    int i = 0;
    // Read before the wait, since the callback keeps only the number and not the message pointer.
    if (msg) i = msg->Get<int>(0, 0);
    else eng::Log::Info("particle play");
    // The component may be gone when the timer fires; self then tests false and neither sound nor
    // particles play.
    eng::Ref<OnFinishControl> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kDelay, [self, i] {
        if (!self) return;
        eng::Log::Info("播放完成粒子特效音效");
        AudioManager::Instance()->PlayEffect("闪亮1", false);
        const auto& ps = self->_particles;
        // An index the scene has no particle system for plays no particles; the sound still plays.
        if (i < 0 || i >= static_cast<int>(ps.size()) || !ps[static_cast<size_t>(i)]) {
            eng::Log::Info("OnFinishControl: no particle system " + std::to_string(i));
            return;
        }
        ps[static_cast<size_t>(i)]->Play();
    });
}
