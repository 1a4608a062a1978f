#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// A ball that sprays items behind it after its launch. The spray runs on the ball, so it ends with it.
class BallDropItem : public eng::Component {
    ENG_COMPONENT(BallDropItem)
    /// Templates of the sprayed items (each with a Rigidbody2D and a DropItemCtrl).
    std::vector<eng::Ref<eng::Object>> _items;

    static void Reflect(eng::TypeBuilder<BallDropItem>& b);
    /// Sprays num items, one at trans's position every 0.35 to 0.6 seconds.
    void StartDropItem(eng::Transform& trans, int num);

private:
    eng::Sequence Spray(eng::Ref<eng::Object> from, int num);
};
