#pragma once
#include <optional>
#include <string_view>

namespace eng {

/// The easing curves tweens and animation keys use; each maps progress 0..1 to eased progress, with
/// f(0) = 0 and f(1) = 1 (the back curves overshoot in between).
enum class Ease {
    Linear,    ///< t
    InQuad,    ///< t^2
    OutQuad,   ///< 1 - (1 - t)^2; the default of tweens
    OutBack,   ///< overshoots the end by about 10 % then settles (overshoot 1.70158)
    InOutBack, ///< pulls back at the start and overshoots at the end (overshoot 1.70158 * 1.525)
    OutBounce, ///< bounces three times against the end value
};

/// The easing formulas (Robert Penner's).
class Easing {
public:
    /// The overshoot of the back curves.
    static constexpr float kBackOvershoot = 1.70158f;

    /// Eased progress for t in 0..1 (t outside is clamped).
    static float Evaluate(Ease ease, float t);
    /// The ease of a data name: "linear", "inQuad", "outQuad", "outBack", "inOutBack", "outBounce"
    /// (case-insensitive); absent for any other text.
    static std::optional<Ease> FromName(std::string_view name);
    /// The data name of an ease ("outQuad").
    static std::string_view Name(Ease ease);
};

} // namespace eng
