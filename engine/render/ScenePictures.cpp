/*
 * Collects picture files by walking scene JSON depth first. Value sorts out what it meets: sprite
 * paths go to Picture, while template and armature names load another document that is fed back
 * into Value one level deeper. The sets in Walk are shared by the whole walk, so a document or
 * picture named many times is followed once.
 */
#include "engine/render/ScenePictures.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"

namespace eng {
namespace {

constexpr int kMaxDepth = 8; // templates within templates

struct Walk {
    const std::filesystem::path& assets;
    std::set<std::string> seenNames; // sprites, templates and armatures already followed
    // Needed besides seenNames because two names can reach one file, such as "Sprites/a" and
    // "sprites/a".
    std::set<std::filesystem::path> seenFiles;
    std::vector<std::filesystem::path> files;

    void Picture(const std::string& resource) {
        if (!seenNames.insert("s:" + resource).second) return;
        if (auto sprite = Sprite::Load(resource); sprite && seenFiles.insert(sprite->File()).second)
            files.push_back(sprite->File());
    }
    void Template(const std::string& name, int depth) {
        // The name is marked before its file is read, so a template that places itself stops here.
        // Depth is tested first, so a name refused for depth stays unmarked and can still be
        // followed from a shallower place.
        if (depth >= kMaxDepth || !seenNames.insert("t:" + name).second) return;
        std::ifstream in(assets / "templates" / (name + ".json"), std::ios::binary);
        if (!in) return;
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why;
        if (auto doc = JsonReader::Parse(text, why)) Value(*doc, depth + 1);
    }
    void Armature(const std::string& name, int depth) {
        if (depth >= kMaxDepth || !seenNames.insert("a:" + name).second) return;
        if (auto doc = Resources::LoadJson("armatures/" + name)) Value(*doc, depth + 1);
    }
    void Value(const nlohmann::json& v, int depth) {
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            // The prefix is 8 characters long, so a bare "Sprites/" names no picture.
            if (s.size() > 8 && (s.rfind("Sprites/", 0) == 0 || s.rfind("sprites/", 0) == 0)) Picture(s);
        } else if (v.is_array()) {
            for (const auto& e : v) Value(e, depth);
        } else if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.value().is_string() && it.key() == "template") Template(it.value().get<std::string>(), depth);
                else if (it.value().is_string() && it.key() == "armatureName") Armature(it.value().get<std::string>(), depth);
                else Value(it.value(), depth);
            }
        }
    }
};

} // namespace

std::vector<std::filesystem::path> ScenePictureFiles(const nlohmann::json& scene, const std::filesystem::path& assetsDir) {
    Walk walk{assetsDir, {}, {}, {}};
    walk.Value(scene, 0);
    return std::move(walk.files);
}

} // namespace eng
