/*
 * Turns the first press on its object into one start message, after clearing the hints and
 * changing the picture.
 */
#include "game/chores/rooms/StartButton.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "game/chores/framework/TipsManager.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER(StartButton);

void StartButton::Reflect(eng::TypeBuilder<StartButton>& b) {
    b.Field("_sprite", &StartButton::_sprite).Field("_isRun", &StartButton::_isRun);
}

void StartButton::Start() { _sprite = GetObject().GetComponent<eng::SpriteRenderer>(); }

void StartButton::OnMouseDown() {
    if (_isRun) return;
    // Set before the message goes out, so a press handled while its listeners run already returns
    // above.
    _isRun = true;
    eng::Log::Info("洗衣机开关音效");
    TipsManager::Instance()->Clear();
    if (eng::SpriteRenderer* s = _sprite.Get()) s->SetSprite(eng::Sprite::Load(kPressedSprite));
    MessageCenter::DispatchMessage(Msg::kStartWasher, nullptr);
}
