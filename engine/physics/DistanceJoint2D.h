#pragma once
#include "engine/physics/Joint2D.h"

namespace eng {

/// Keeps the two anchors `distance` apart (a rigid rod), or at most that far apart (a rope) with
/// maxDistanceOnly.
class DistanceJoint2D : public Joint2D {
    ENG_COMPONENT(DistanceJoint2D)
    /// World units; at least 0.005. Changing it at run time retargets the joint at once.
    float distance = 1;
    /// Set distance from the anchors' separation when the joint is made (or remade because its bodies
    /// changed); a value written before that is replaced. Default true.
    bool autoConfigureDistance = true;
    /// Only keep the anchors from moving further apart than distance; default false.
    bool maxDistanceOnly = false;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<DistanceJoint2D>& b);
};

} // namespace eng
