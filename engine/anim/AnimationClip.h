#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/ArmatureData.h"

namespace eng {

/// What a clip does when its time passes its length.
enum class WrapMode {
    Once,         ///< poses the last frame and stops
    Loop,         ///< starts over
    PingPong,     ///< runs back to the start, then forwards again, for ever
    ClampForever, ///< holds the last frame and keeps playing (IsPlaying stays true)
};

/// Which property of an object a clip channel drives. Transform values are local.
enum class ClipProperty { Position, Rotation, Scale, Color };

/// One animated number: a component of a property of the object at a relative path.
struct ClipChannel {
    std::string path; ///< "" for the animated object itself, else "child/grandchild"
    ClipProperty property = ClipProperty::Position;
    int component = 0;    ///< x y z (0-2) for transforms, r g b a (0-3) for colours
    Timeline<float> keys; ///< seconds; Euler degrees for rotations
};

/// A named clip for ClipAnimation: keyframed local position, rotation, scale and colour of an object
/// and its children (the format is in ARMATURE_FORMAT.md, "Clips"). Immutable and shared.
class AnimationClip {
public:
    std::string name;
    float length = 0; ///< seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipChannel> channels;

    /// The clip (or clips) of assets/clips/<name>.json, cached by name; empty and logged when the file
    /// is missing or malformed.
    static std::vector<std::shared_ptr<const AnimationClip>> Load(std::string_view name);
    /// Parses one clip object, or {"clips": [...]}, or an array of clips; empty with a reason in error
    /// (when given) when malformed.
    static std::vector<std::shared_ptr<const AnimationClip>> FromJson(const nlohmann::json& doc, std::string* error = nullptr);
    /// Forgets the cached files.
    static void ClearCache();
    /// The data name of a wrap mode: "once", "loop", "pingPong", "clampForever".
    static std::string_view WrapModeName(WrapMode mode);
};

} // namespace eng
