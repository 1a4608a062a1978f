#pragma once

/// The frame the physics tests step by, in seconds: one default fixed step, so a frame is one step.
inline constexpr float kFrame = 0.02f;
