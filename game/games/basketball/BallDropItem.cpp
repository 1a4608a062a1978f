/*
 * Runs the spray as a sequence on this component: Spray makes one random item per pass, throws it
 * and then waits before the next.
 */
#include "game/games/basketball/BallDropItem.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

ENG_REGISTER(BallDropItem);

void BallDropItem::Reflect(eng::TypeBuilder<BallDropItem>& b) { b.Field("_items", &BallDropItem::_items); }

void BallDropItem::StartDropItem(eng::Transform& trans, int num) {
    StartSequence(Spray(eng::Ref<eng::Object>(&trans.GetObject()), num));
}

eng::Sequence BallDropItem::Spray(eng::Ref<eng::Object> from, int num) {
    for (int i = 0; i < num; ++i) {
        // Tested on every pass because the source object may be destroyed during a wait; an empty
        // template list ends the spray too.
        if (!from || _items.empty()) co_return;
        auto& rng = GetWorld().Rng();
        const auto& pick = _items[static_cast<size_t>(rng.IntInclusive(0, static_cast<int>(_items.size()) - 1))];
        if (pick) {
            if (eng::Object* item = GetWorld().Instantiate(*pick)) {
                item->SetActive(true);
                item->GetTransform().SetPosition(from->GetTransform().Position());
                const int k = rng.IntInclusive(-2, 1);
                // k is -2, -1, 0 or 1, so the sideways force is -220, -110, 0 or 110 against a
                // constant 330 upwards, which leans the spray towards negative x.
                if (auto* body = item->GetComponent<eng::Rigidbody2D>()) body->AddForce({110.0f * static_cast<float>(k), 330.0f});
            }
        }
        co_await eng::Wait{GetWorld().Rng().Float(0.35f, 0.6f)};
    }
}
