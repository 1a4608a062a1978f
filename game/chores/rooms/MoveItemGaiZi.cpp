/*
 * Runs the lid's two moves as its half of a message exchange. The first press tweens the lid away
 * and announces it when the tween completes; the news that the pouring is over tweens it back to
 * the spot saved at start. Nothing here clears `_isRun` again, so one component opens its lid
 * once.
 */
#include "game/chores/rooms/MoveItemGaiZi.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/TipsManager.h"

ENG_REGISTER(MoveItemGaiZi);

void MoveItemGaiZi::Reflect(eng::TypeBuilder<MoveItemGaiZi>& b) {
    b.Field("_originPos", &MoveItemGaiZi::_originPos).Field("_isRun", &MoveItemGaiZi::_isRun);
}

void MoveItemGaiZi::Start() {
    _originPos = GetTransform().Position().XY();
    m_onPoured = MessageCenter::AddMsgListener(Msg::kDetergentPoured, {this, &MoveItemGaiZi::OnPoured});
}

void MoveItemGaiZi::OnDestroy() { _tweener = {}; }

void MoveItemGaiZi::OnMouseDown() {
    if (_isRun) return;
    _isRun = true;
    eng::Log::Info("打开洗衣液盖子音效");
    AudioManager::Instance()->PlayEffect("点击音效2", false);
    TipsManager::Instance()->Clear();
    _tweener = eng::Tweens::DOMove(GetTransform(), kOpenPos, kOpenSeconds).OnComplete([] {
        MessageCenter::DispatchMessage(Msg::kAddDetergent, nullptr);
    });
}

void MoveItemGaiZi::OnPoured(const MessageEntity*) {
    eng::Log::Info("盖回盖子");
    // `_originPos` keeps x and y only, so the lid comes back at z 0.
    _tweener = eng::Tweens::DOMove(GetTransform(), {_originPos.x, _originPos.y, 0}, kCloseSeconds);
}
