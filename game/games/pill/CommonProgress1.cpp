/*
 * Fills a bar by cropping its full picture a little further each frame. In UI mode the fill runs
 * to the stored total distance and a message sets where it begins; in sprite mode it runs to
 * _targetProgress. Update advances _curProgress, and Draw turns it into a crop.
 */
#include "game/games/pill/CommonProgress1.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/core/Messages.h"
#include "game/games/pill/PillUI.h"

ENG_REGISTER(CommonProgress1);

void CommonProgress1::Reflect(eng::TypeBuilder<CommonProgress1>& b) {
    b.Field("IsUI", &CommonProgress1::IsUI)
        .Field("Speed", &CommonProgress1::Speed)
        .Field("MaxProgress", &CommonProgress1::MaxProgress)
        .Field("_img", &CommonProgress1::_img)
        .Field("_sr", &CommonProgress1::_sr)
        .Field("_targetProgress", &CommonProgress1::_targetProgress)
        .Field("_curProgress", &CommonProgress1::_curProgress)
        .Field("_pos", &CommonProgress1::_pos)
        .Op("ResetProgress", &CommonProgress1::ResetProgress);
}

void CommonProgress1::Awake() {
    s_instance = this;
    m_onTrajectory = MessageCenter::AddMsgListener(Msg::kPillTrajectory, {this, &CommonProgress1::OnTrajectory});
}

void CommonProgress1::Start() {
    Draw();
    // Replaces a target set before Start, so a sprite bar begins filling by itself; UI mode does
    // not read this field.
    _targetProgress = 1;
}

void CommonProgress1::OnTrajectory(const MessageEntity* msg) {
    // A distance of 250 out of 500 metres starts the bar at 0.5; a missing message starts it at 0.
    _curProgress = (msg ? msg->Get<float>(0, 0.0f) : 0.0f) / static_cast<float>(PillUI::kChestMetres);
    Draw();
}

void CommonProgress1::Update() {
    const float dt = GetWorld().DeltaTime();
    if (IsUI) {
        const float total = static_cast<float>(eng::KeyValueStore::Main().GetInt(PillUI::kTotalKey, 0)) /
                            static_cast<float>(PillUI::kChestMetres);
        if (_curProgress < total && _curProgress < 1) {
            _curProgress += dt * Speed;
            Draw();
            return;
        }
        // Reached on every frame after the fill stops, even when it stops short of a full bar, so
        // SetChest is called repeatedly.
        if (eng::Object* canvas = GetWorld().Find("Canvas"))
            if (auto* ui = canvas->GetComponent<PillUI>()) ui->SetChest();
        return;
    }
    if (_curProgress < _targetProgress) {
        if (_pos) {
            auto& t = _pos->GetTransform();
            t.SetLocalPosition(t.LocalPosition() + eng::Vec3{0, dt * Speed, 0});
        }
        _curProgress += dt * Speed;
        Draw();
        return;
    }
    if (eng::Object* parent = GetObject().Parent())
        if (eng::Object* grand = parent->Parent()) GetWorld().Destroy(*grand);
}

// In sprite mode, raise the target with SetProgress before the next Update: with both values at 0
// the bar counts as finished and its grandparent is destroyed.
void CommonProgress1::ResetProgress() {
    _curProgress = 0;
    _targetProgress = 0;
    Draw();
}

void CommonProgress1::Draw() {
    // The full picture is cached on the first draw because the component's sprite is replaced by a
    // crop below; later crops must still come from the whole.
    if (!m_full) {
        if (IsUI && _img) m_full = _img->GetSprite();
        else if (!IsUI && _sr) m_full = eng::Sprite::Load(_sr->sprite);
    }
    if (!m_full || MaxProgress <= 0) return;
    const eng::Vec2 size = m_full->TextureSize();
    if (IsUI) {
        // A 400 pixel picture at progress 0.25 of 1 is cut to 100 pixels. The lower bound of 1
        // avoids an empty cut at zero, and the upper one absorbs the last step's overshoot.
        const float w = std::clamp(_curProgress * size.x / MaxProgress, 1.0f, size.x);
        if (!_img) return;
        _img->SetOverrideSprite(eng::Sprite::Cut(*m_full, {0, 0, w, size.y}, {0.5f, 0.5f}));
        _img->SetNativeSize();
    } else {
        const float h = std::clamp(_curProgress * size.y / MaxProgress, 1.0f, size.y);
        if (_sr) _sr->SetSprite(eng::Sprite::Cut(*m_full, {0, 0, size.x, h}, {0.5f, 0.0f}));
    }
}
