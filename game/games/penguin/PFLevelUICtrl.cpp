/*
 * Finds its picture and text on start, dims whichever of the two was found at the first trigger
 * contact, and then asks the world to destroy this component.
 */
#include "game/games/penguin/PFLevelUICtrl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

ENG_REGISTER(PFLevelUICtrl);

void PFLevelUICtrl::Reflect(eng::TypeBuilder<PFLevelUICtrl>& b) {
    b.Field("image", &PFLevelUICtrl::image).Field("text", &PFLevelUICtrl::text);
}

void PFLevelUICtrl::Start() {
    image = eng::Ref<eng::Image>(GetObject().GetComponent<eng::Image>());
    text = eng::Ref<eng::Text>(GetObject().GetComponentInChildren<eng::Text>(true));
}

void PFLevelUICtrl::OnTriggerEnter2D(eng::Collider2D&) {
    // Further contacts can arrive while the destruction is still pending; they are ignored.
    if (IsDestroyPending()) return;
    if (image) image->SetAlpha(0.5f);
    if (text) text->SetAlpha(0.2f);
    GetWorld().Destroy(*this);
}
