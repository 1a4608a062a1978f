/*
 * Turns JSON into live scene objects and back. Building takes two passes: the first creates
 * objects and components and queues their JSON, the second reads the fields, when references can
 * be looked up among everything created. Templates go through a nested builder with its own ids,
 * and their overrides wait for the outer second pass. Cloning writes an object to JSON and builds
 * that again, with a reference encoding of its own. The JSON being built must stay alive and
 * unchanged until the second pass ends.
 */
#include "engine/core/SceneIO.h"

#include <iterator>

#include "engine/core/JsonReader.h"

#include <fstream>
#include <unordered_map>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {
namespace {

using json = nlohmann::json;

// A single number fills all three axes, so 2 gives {2, 2, 2}. A two-element array keeps the
// fallback's z: [2, 3] over {1, 1, 1} gives {2, 3, 1}. Null yields the fallback silently; other
// shapes also log an error.
Vec3 ReadVec3(const json& j, Vec3 fallback) {
    float v = 0;
    if (j.is_number()) return detail::ReadNumber(j, v) ? Vec3{v, v, v} : fallback;
    if (j.is_array() && j.size() >= 2)
        return {detail::FloatAt(j, 0, fallback.x), detail::FloatAt(j, 1, fallback.y),
                j.size() > 2 ? detail::FloatAt(j, 2, fallback.z) : fallback.z};
    if (!j.is_null()) detail::LogFieldError("not a vector: " + j.dump());
    return fallback;
}

// Builds one document (or one template inside a document). Objects are made first, fields are read
// once every object of the document exists, so references may point forwards.
class Builder {
public:
    explicit Builder(World& world) : m_world(world) {}

    // Returns nullptr when the entry is not an object or its template fails; a child that fails is
    // left out and its siblings are still built. depth counts nested templates, not tree levels,
    // so it is passed on to children unchanged.
    Object* BuildObject(const json& j, Object* parent, int depth = 0) {
        if (!j.is_object()) {
            Log::Error("scene object is not a JSON object");
            return nullptr;
        }
        if (auto t = j.find("template"); t != j.end() && t->is_string())
            return BuildTemplate(j, t->get<std::string>(), parent, depth);
        const auto name = j.find("name");
        if (name != j.end() && !name->is_string()) Log::Error("scene object name is not a string: " + name->dump());
        Object& o =
            m_world.CreateObject(name != j.end() && name->is_string() ? name->get<std::string>() : std::string("Object"), parent);
        // Recorded before the children are visited, so a parent precedes its descendants and the
        // first object built is entry 0.
        m_preorder.push_back(&o);
        // An id that is not a string is stored under its JSON text, so 7 and "7" share one key. A
        // repeated id replaces the earlier entry.
        if (auto id = j.find("id"); id != j.end()) m_ids[id->is_string() ? id->get<std::string>() : id->dump()] = &o;
        {
            const detail::FieldErrorContext where({}, &o, {}, {});
            ApplyObjectHeader(o, j);
        }
        if (auto comps = j.find("components"); comps != j.end() && comps->is_array()) {
            for (const auto& cj : *comps) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    Log::Error("scene component on " + o.Path() +
                               " is not an object with a type name: " + cj.dump().substr(0, 80));
                    continue;
                }
                std::string type = cj["type"].get<std::string>();
                const TypeInfo* info = TypeRegistry::Get().Find(type);
                if (!info || !info->create) {
                    Log::Error("unknown component type in scene: " + type + " on " + o.Path());
                    continue;
                }
                Component* c = o.Attach(info->create());
                if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->SetEnabled(cj["enabled"].get<bool>());
                // Keeps a pointer into the document, not a copy. The handle covers a component
                // that is destroyed before its fields are read.
                m_pending.push_back({Ref<Component>(c), info, &cj});
            }
        }
        if (auto ch = j.find("children"); ch != j.end() && ch->is_array())
            for (const auto& cj : *ch) BuildObject(cj, &o, depth);
        return &o;
    }

    // Reads every pending field. Call once, after all objects are built.
    void ReadFields() {
        // Lives for the whole pass because the template overrides below use it too: references
        // inside them resolve against this builder's document, not the template's.
        SerialContext ctx;
        ctx.resolve = [this](const json& r) { return Resolve(r); };
        for (auto& p : m_pending) {
            Component* c = p.component.Get();
            if (!c) continue;
            for (auto it = p.data->begin(); it != p.data->end(); ++it) {
                // BuildObject has already used these two keys, and they are not registered fields
                // to look up.
                if (it.key() == "type" || it.key() == "enabled") continue;
                const FieldEntry* f = p.info->FindField(it.key());
                if (!f) {
                    Log::Warning("unknown field " + p.info->name + "." + it.key() + " on " + c->GetObject().Path());
                    continue;
                }
                // Field reads check their types; a value of a shape no codec expects still ends here,
                // not the game.
                const detail::FieldErrorContext where({}, &c->GetObject(), p.info->name, it.key());
                try {
                    f->read(static_cast<Component*>(c), *it, ctx);
                } catch (const json::exception& e) {
                    detail::LogFieldError(std::string("not of the field's type, left as it was (") + e.what() + ")");
                }
            }
        }
        // Comes last, and the template's own fields were read while it was being built, so an
        // override wins over the template's value.
        for (auto& o : m_overrides) ApplyOverrides(o.first, *o.second, ctx);
    }

    std::vector<Object*> m_preorder;
    std::vector<Object*> m_externals; // "*n" references when cloning
    std::unordered_map<std::string, Object*> m_ids;
    // Filled by SceneIO::Build only; it stays empty in a template's builder and when cloning.
    std::vector<Object*> m_tops;

private:
    struct PendingFields {
        Ref<Component> component;
        const TypeInfo* info;
        const json* data;
    };

    // Runs twice for a template instance: first with the template root's JSON, then with the
    // instance's. A missing key therefore keeps the template's value. For a partial position the
    // current value fills the gap: [5, 6] over {1, 2, 3} gives {5, 6, 3}. Rotation and scale fill
    // gaps with 0 and 1 instead, whatever the template had.
    void ApplyObjectHeader(Object& o, const json& j) {
        if (auto t = j.find("tag"); t != j.end() && t->is_string()) o.SetTag(t->get<std::string>());
        if (auto l = j.find("layer"); l != j.end()) {
            if (l->is_number_integer()) o.SetLayer(l->get<int>());
            else if (l->is_string()) {
                int layer = Layers::NameToLayer(l->get<std::string>());
                if (layer >= 0) o.SetLayer(layer);
                else Log::Warning("unknown layer " + l->get<std::string>());
            }
        }
        if (auto a = j.find("active"); a != j.end() && a->is_boolean()) o.SetActive(a->get<bool>());
        Transform& t = o.GetTransform();
        if (auto p = j.find("position"); p != j.end()) t.SetLocalPosition(ReadVec3(*p, t.LocalPosition()));
        if (auto r = j.find("rotation"); r != j.end()) {
            // A plain number turns the object about z only, unlike ReadVec3, which would put it on
            // all three axes.
            if (r->is_number()) t.SetLocalEuler({0, 0, r->get<float>()});
            else t.SetLocalEuler(ReadVec3(*r, {}));
        }
        if (auto s = j.find("scale"); s != j.end()) t.SetLocalScale(ReadVec3(*s, {1, 1, 1}));
        // Matters for template instances, whose object was created under the template's own name.
        if (auto n = j.find("name"); n != j.end() && n->is_string()) o.SetName(n->get<std::string>());
    }

    Object* BuildTemplate(const json& j, const std::string& path, Object* parent, int depth) {
        // Stops a template that includes itself, directly or through others, from recursing
        // without end. A template used straight from a scene has depth 0.
        if (depth > 16) {
            Log::Error("templates nest too deep at " + path);
            return nullptr;
        }
        // The path may contain folders: "ui/Button" reads templates/ui/Button.json under the
        // assets directory.
        auto file = m_world.AssetsDir() / "templates" / (path + ".json");
        std::ifstream in(file);
        if (!in) {
            Log::Error("template not found: " + path);
            return nullptr;
        }
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string why;
        auto parsed = JsonReader::Parse(text, why);
        if (!parsed) {
            Log::Error("template is not valid JSON: " + path + " (" + why + ")");
            return nullptr;
        }
        auto doc = std::make_unique<json>(std::move(*parsed));
        const json* root = doc.get();
        // A file laid out like a scene contributes only its first object; otherwise the whole
        // document is the root object.
        if (doc->contains("objects") && (*doc)["objects"].is_array() && !(*doc)["objects"].empty()) root = &(*doc)["objects"][0];
        // A template keeps its own ids: build it with a builder of its own, then read its fields there.
        Builder inner(m_world);
        Object* o = inner.BuildObject(*root, parent, depth + 1);
        if (o) ApplyObjectHeader(*o, j);
        // Must run while inner and doc both exist, since the queued entries belong to inner and
        // point into doc.
        inner.ReadFields();
        if (o && j.contains("overrides")) m_overrides.emplace_back(o, &j["overrides"]);
        m_templates.push_back(std::move(doc));
        if (o) {
            // Only the template's root becomes known to the outer builder. Outer references reach
            // its inner objects by path, such as "Door/Handle", not by the ids used inside the
            // template.
            m_preorder.push_back(o);
            if (auto id = j.find("id"); id != j.end()) m_ids[id->is_string() ? id->get<std::string>() : id->dump()] = o;
        }
        return o;
    }

    // "overrides": [{"path": "child/grandchild" (optional), "type": "T", "fields": {...}}]
    void ApplyOverrides(Object* root, const json& list, SerialContext& ctx) {
        if (!list.is_array()) return;
        for (const auto& ov : list) {
            Object* target = root;
            if (ov.contains("path") && ov["path"].is_string() && !ov["path"].get<std::string>().empty())
                target = root->FindDescendant(ov["path"].get<std::string>());
            if (!target) {
                Log::Warning("override path not found under " + root->Path());
                continue;
            }
            const TypeInfo* info = TypeRegistry::Get().Find(ov.value("type", std::string()));
            if (!info) continue;
            Component* c = target->GetComponent(*info);
            if (c && ov.contains("fields"))
                for (auto it = ov["fields"].begin(); it != ov["fields"].end(); ++it)
                    if (const FieldEntry* f = info->FindField(it.key())) f->read(c, *it, ctx);
        }
    }

    // Tries the most specific meaning first: positional "#n" and "*n", then a whole-string id,
    // then a path inside the document, and last the world. {"ref": x} is unwrapped to x, and an
    // integer is looked up only as an id.
    Object* Resolve(const json& r) {
        if (r.is_object() && r.contains("ref")) return Resolve(r["ref"]);
        if (r.is_number_integer()) {
            auto it = m_ids.find(r.dump());
            return it == m_ids.end() ? nullptr : it->second;
        }
        if (!r.is_string()) return nullptr;
        const std::string s = r.get<std::string>();
        if (s.empty()) return nullptr;
        // Both prefixes return from their branch even when the index is out of range, so an id
        // that starts with '#' or '*' cannot be referenced by that string.
        if (s[0] == '#') {
            size_t i = std::strtoul(s.c_str() + 1, nullptr, 10);
            return i < m_preorder.size() ? m_preorder[i] : nullptr;
        }
        if (s[0] == '*') {
            size_t i = std::strtoul(s.c_str() + 1, nullptr, 10);
            return i < m_externals.size() ? m_externals[i] : nullptr;
        }
        if (auto it = m_ids.find(s); it != m_ids.end()) return it->second;
        // "first/rest": first is an id, a top object's name or any object's name in this document.
        const size_t slash = s.find('/');
        const std::string first = s.substr(0, slash);
        const std::string rest = slash == std::string::npos ? std::string() : s.substr(slash + 1);
        // Candidates are kept in order of preference and the first one that completes the path
        // wins. With two objects named "Door" of which only the second has a "Handle",
        // "Door/Handle" finds the second one's.
        std::vector<Object*> bases;
        if (auto it = m_ids.find(first); it != m_ids.end()) bases.push_back(it->second);
        for (Object* top : m_tops)
            if (top->Name() == first) bases.push_back(top);
        for (Object* o : m_preorder)
            if (o->Name() == first) bases.push_back(o);
        for (Object* b : bases) {
            if (rest.empty()) return b;
            if (Object* d = b->FindDescendant(rest)) return d;
        }
        // Asked last so that a match within the document wins over an object elsewhere in the
        // world.
        if (Object* w = m_world.FindIncludingInactive(s)) return w;
        Log::Warning("reference does not resolve: " + s);
        return nullptr;
    }

    World& m_world;
    std::vector<PendingFields> m_pending;
    std::vector<std::pair<Object*, const json*>> m_overrides;
    std::vector<std::unique_ptr<json>> m_templates;
};

void CollectPreorder(const Object& o, std::vector<const Object*>& out) {
    out.push_back(&o);
    for (const auto& c : o.Children()) CollectPreorder(*c, out);
}

// Uses the keys that Builder reads back. Components and children waiting for destruction are left
// out, but o itself is written regardless. Fields are written through ctx, so the caller's encode
// decides the form of object references.
json WriteObject(const Object& o, SerialContext& ctx) {
    json j = json::object();
    j["name"] = o.Name();
    j["tag"] = o.Tag();
    j["layer"] = o.Layer();
    j["active"] = o.ActiveSelf();
    const Transform& t = o.GetTransform();
    j["position"] = {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z};
    j["rotation"] = {t.LocalEuler().x, t.LocalEuler().y, t.LocalEuler().z};
    j["scale"] = {t.LocalScale().x, t.LocalScale().y, t.LocalScale().z};
    json comps = json::array();
    for (const auto& c : o.Components()) {
        if (c->IsDestroyPending()) continue;
        const TypeInfo& info = c->Type();
        json cj = json::object();
        cj["type"] = info.name;
        cj["enabled"] = c->Enabled();
        for (const auto& f : info.fields) cj[f.name] = f.write(static_cast<const Component*>(c.get()), ctx);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json children = json::array();
    for (const auto& ch : o.Children())
        if (!ch->IsDestroyPending()) children.push_back(WriteObject(*ch, ctx));
    j["children"] = std::move(children);
    return j;
}

} // namespace

// Returns the top objects that could be built, so the result may be shorter than the input array;
// input that is not an array gives an empty list.
std::vector<Object*> SceneIO::Build(World& world, const nlohmann::json& objects, Object* parent) {
    Builder b(world);
    if (!objects.is_array()) {
        Log::Error("scene has no \"objects\" array");
        return {};
    }
    {
        // Held across both passes and released at the end of this block, before the caller gets
        // the objects.
        const auto building = world.Building(WorldAccess{});
        for (const auto& j : objects)
            if (Object* o = b.BuildObject(j, parent)) b.m_tops.push_back(o);
        b.ReadFields();
    }
    return b.m_tops;
}

// References within the copied tree are written as "#n" and lead to the copy's own objects; the
// root is "#0". References to objects outside it are written as "*n" and still lead to the same
// outside objects.
Object* SceneIO::Clone(World& world, const Object& original, Object* parent) {
    std::vector<const Object*> inside;
    CollectPreorder(original, inside);
    std::unordered_map<const Object*, size_t> index;
    for (size_t i = 0; i < inside.size(); ++i) index[inside[i]] = i;
    std::vector<Object*> externals;
    SerialContext wctx;
    wctx.encode = [&](const Object* o) -> json {
        if (!o) return nullptr;
        if (auto it = index.find(o); it != index.end()) return "#" + std::to_string(it->second);
        // Adds an entry for every outside reference, even to the same object: the second one
        // written becomes "*1".
        externals.push_back(const_cast<Object*>(o));
        return "*" + std::to_string(externals.size() - 1);
    };
    json doc = WriteObject(original, wctx);
    Builder b(world);
    // Has to be set before ReadFields, which looks up the "*n" strings in this list.
    b.m_externals = externals;
    Object* copy = nullptr;
    {
        const auto building = world.Building(WorldAccess{});
        copy = b.BuildObject(doc, parent);
        b.ReadFields();
    }
    return copy;
}

nlohmann::json SceneIO::Write(const Object& root) {
    SerialContext ctx;
    // References become full paths such as "Root/Child", which Resolve can follow by name, and a
    // null reference becomes JSON null.
    ctx.encode = [](const Object* o) -> json { return o ? json(o->Path()) : json(); };
    return WriteObject(root, ctx);
}

} // namespace eng
