/*
 * Registers the distance joint and binds its own settings to scene-file names; the shared anchor
 * fields are bound by Joint2D.
 */
#include "engine/physics/DistanceJoint2D.h"

namespace eng {

ENG_REGISTER_DERIVED(DistanceJoint2D, Joint2D);

void DistanceJoint2D::Reflect(TypeBuilder<DistanceJoint2D>& b) {
    b.Field("distance", &DistanceJoint2D::distance)
        .Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance)
        .Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly);
}

} // namespace eng
