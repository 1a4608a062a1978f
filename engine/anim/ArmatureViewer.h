#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {

class World;

/// How the armature viewer looks and paces itself.
struct ArmatureViewerOptions {
    /// Each animation plays at least this many seconds (whole plays) before the next one; default 2.
    float minSecondsPerAnimation = 2.0f;
    /// Show the armature's and the animation's names under it; default on.
    bool showNames = true;
    /// Clear colour behind the armature; default the palette's cream.
    Color background = Color::Hex(0xFFF4DE);
};

/// Replaces the world's objects with a tiny scene, "ArmatureViewer": a camera, the armature of
/// assets/armatures/<name>.json centred and framed in it, and its name with the current animation's as
/// text. The armature plays each of its animations in turn (endless ones too, for whole plays lasting
/// at least options.minSecondsPerAnimation), moving on when each sends "complete", and starts over
/// after the last. The caller runs the frames (and takes screenshots). Returns 0 when the armature
/// was shown, 1 (logged) when it is missing, malformed or has no animation.
int RunArmatureViewer(World& world, const std::string& name, const ArmatureViewerOptions& options = {});

} // namespace eng
