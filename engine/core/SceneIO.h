#pragma once
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class World;
class Object;

/// Reads and writes object trees in the scene format (assets/scenes/*.json, assets/templates/*.json):
///
///   {"objects": [{"name": "Bin", "id": "bin", "tag": "LaJiTong", "layer": 0, "active": true,
///                 "position": [1, 2, 0], "rotation": 30, "scale": [1, 1, 1],
///                 "components": [{"type": "SpriteRenderer", "enabled": true, "sprite": "..."}],
///                 "children": [...]},
///                {"template": "UI/PauseButton", "name": "Pause", "position": [0, 0]}]}
///
/// A reference field holds an object's "id", or a path "a/b" from a root of the same document, or the
/// name of an object already in the world; {"ref": ..., "index": n} names the n-th component of the
/// field's type on that object. Rotation is z degrees or [x, y, z]; scale a number or a vector; layer
/// a number or a layer name.
class SceneIO {
public:
    /// Builds the objects of a document's "objects" array under parent (or as roots) without running
    /// any callback; the caller activates them. Returns the new top objects in order.
    static std::vector<Object*> Build(World& world, const nlohmann::json& objects, Object* parent);
    /// A deep copy of original (under parent) with references inside the tree mapped onto the copy;
    /// no callback is run.
    static Object* Clone(World& world, const Object& original, Object* parent);
    /// The object tree as JSON (for cloning and debugging).
    static nlohmann::json Write(const Object& root);
};

} // namespace eng
