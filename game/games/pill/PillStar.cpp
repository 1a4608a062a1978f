/*
 * Pulls a star towards the ball and, once collected, sends it flying to the counter. SetSuck only
 * stores a target; Update then closes the gap frame by frame, and on arrival plays the sound, adds
 * the star and calls SetDes. m_collected shuts off both the pull and a second SetDes.
 */
#include "game/games/pill/PillStar.h"

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/games/pill/PillManager.h"

ENG_REGISTER(PillStar);

void PillStar::Reflect(eng::TypeBuilder<PillStar>& b) {
    b.Field("_player", &PillStar::_player).Field("_speed", &PillStar::_speed).Op("SetDes", &PillStar::SetDes);
}

void PillStar::SetSuck(eng::Object& player) {
    if (m_collected) return;
    _player = &player;
}

void PillStar::Update() {
    eng::Object* player = _player.Get();
    if (!player || m_collected) return;
    auto& t = GetTransform();
    const eng::Vec3 to = player->GetTransform().Position();
    const eng::Vec3 from = t.Position();
    const eng::Vec3 d = to - from;
    const float dist = d.Length();
    if (dist <= 0.1f) {
        if (auto* a = AudioManager::Instance()) a->PlayEffect("触发", false);
        if (auto* mgr = PillManager::Instance()) mgr->AddStar();
        SetDes();
        // kCounter is a local position, so under the camera the flight ends at the same spot of
        // the view while the camera moves on.
        if (eng::Object* cam = GetWorld().Find("Main Camera")) t.SetParent(&cam->GetTransform());
        return;
    }
    _speed += 1;
    const float step = _speed * GetWorld().DeltaTime();
    // A step longer than the gap lands on the target instead of overshooting; a gap of 2 and a
    // step of 0.5 cover a quarter of it.
    t.SetPosition(step >= dist ? to : from + d * (step / dist));
}

void PillStar::SetDes() {
    if (m_collected) return;
    m_collected = true;
    _player = nullptr;
    if (auto* c = GetObject().GetComponent<eng::CircleCollider2D>()) GetWorld().Destroy(*c);
    if (auto* sr = GetObject().GetComponent<eng::SpriteRenderer>()) eng::Tweens::DOFade(*sr, 0, kFlySeconds);
    eng::Ref<eng::Object> self(&GetObject());
    eng::Tweens::DOLocalMove(GetTransform(), kCounter, kFlySeconds).OnComplete([self] {
        if (eng::Object* o = self.Get()) o->GetWorld().Destroy(*o);
    });
}
