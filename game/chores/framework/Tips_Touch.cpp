/*
 * Shows one gesture hint at a time by switching on the animated child and choosing its clip,
 * picture and turn. The Show methods all begin with Place, which resets the pose and puts back the
 * straight arrow, and then change only what their gesture needs. The root object carries position
 * and direction, while the child below it is left to the clips. Without animationTip nothing is
 * shown.
 */
#include "game/chores/framework/Tips_Touch.h"

#include "engine/render/Sprite.h"

ENG_REGISTER(Tips_Touch);

void Tips_Touch::Reflect(eng::TypeBuilder<Tips_Touch>& b) {
    b.Field("animationTip", &Tips_Touch::animationTip)
        .Field("spArrow", &Tips_Touch::spArrow)
        .Field("spRotateArrow", &Tips_Touch::spRotateArrow)
        .Field("spFinger", &Tips_Touch::spFinger)
        .Op("Close", &Tips_Touch::Close);
}

eng::SpriteRenderer* Tips_Touch::Picture() const {
    if (!animationTip) return nullptr;
    return animationTip->GetObject().GetComponentInChildren<eng::SpriteRenderer>(true);
}

bool Tips_Touch::IsShowing() const { return animationTip && animationTip->GetObject().ActiveInHierarchy(); }

// The tint stays for later hints, since SetPicture changes the sprite, pivot and turn but not the
// color.
void Tips_Touch::ChangeArrowColor(eng::Color color) {
    if (eng::SpriteRenderer* r = Picture()) r->color = color;
}

// Returns false without an animated child, so callers stop there; ShowFinger relies on this when
// it calls Stop without a check of its own.
bool Tips_Touch::Place(eng::Vec2 pos, float angle) {
    if (!animationTip) return false;
    eng::Object& tip = animationTip->GetObject();
    tip.SetActive(true);
    GetTransform().SetPosition({pos, 0});
    GetTransform().SetEuler({0, 0, 0});
    // An earlier clip may have left the child moved, turned or scaled, so its local pose is reset.
    tip.GetTransform().SetLocalPosition({0, 0, 0});
    tip.GetTransform().SetLocalEuler({0, 0, 0});
    tip.GetTransform().SetLocalScale({1, 1, 1});
    // An earlier hint may have left the curved arrow or the finger; gestures that need those set
    // them after Place.
    SetPicture(spArrow);
    GetTransform().SetEuler({0, 0, angle});
    return true;
}

void Tips_Touch::SetPicture(const TipSprite& s) {
    eng::SpriteRenderer* r = Picture();
    // Picture finds a renderer only through animationTip, so past this check animationTip can be
    // dereferenced.
    if (!r) return;
    r->sprite = s.sprite;
    r->pivot = s.pivot;
    // The picture may sit on a child of the animated object, turned so that it reads the same way as
    // the others; on the animated object itself the clip owns the rotation.
    if (&r->GetObject() != &animationTip->GetObject()) r->GetTransform().SetLocalEuler({0, 0, s.angle});
}

void Tips_Touch::PlayClip(const char* name) {
    if (animationTip) animationTip->Play(name);
}

void Tips_Touch::Show(eng::Vec2 pos, MoveType type) {
    if (!Place(pos, 0)) return;
    switch (type) {
    case MoveType::left:
        PlayClip(kClipMove);
        GetTransform().SetEuler({0, 0, -90});
        break;
    case MoveType::right:
        PlayClip(kClipMove);
        // Angles run counter-clockwise from an arrow pointing down: 90 degrees carries (0, -1) to
        // (1, 0), which is right, and -90 carries it to the left.
        GetTransform().SetEuler({0, 0, 90});
        break;
    case MoveType::up:
        PlayClip(kClipMove);
        GetTransform().SetEuler({0, 0, 180});
        break;
    case MoveType::down:
        PlayClip(kClipMove);
        GetTransform().SetEuler({0, 0, 0});
        break;
    case MoveType::rotateRight:
        PlayClip(kClipRotate);
        SetPicture(spRotateArrow);
        GetTransform().SetEuler({0, 0, 0});
        break;
    case MoveType::rotateLeft:
        PlayClip(kClipRotate);
        SetPicture(spRotateArrow);
        // Half a turn about y mirrors the clockwise arrow, so one picture serves both directions.
        GetTransform().SetEuler({0, 180, 0});
        break;
    case MoveType::holdClick:
        PlayClip(kClipClick);
        SetPicture(spFinger);
        GetTransform().SetEuler({0, 0, 0});
        break;
    }
}

void Tips_Touch::ShowGoBack(eng::Vec2 pos, float angle) {
    if (!Place(pos, angle)) return;
    PlayClip(kClipGoBack);
}

void Tips_Touch::ShowClick(eng::Vec2 pos) {
    if (!Place(pos, 0)) return;
    PlayClip(kClipClick);
}

void Tips_Touch::ShowFinger(eng::Vec2 pos, float angle) {
    if (!Place(pos, angle)) return;
    SetPicture(spFinger);
    // Stops a clip that an earlier hint may have started, which would otherwise move the finger.
    animationTip->Stop();
}

void Tips_Touch::Close() {
    if (animationTip) animationTip->GetObject().SetActive(false);
}
