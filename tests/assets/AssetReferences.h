// Finds the assets that code and data name (sounds, sprites, localized texts and sprites, templates,
// armatures, clip files) and tells which of them do not exist. Used by AssetReferencesTest.cpp.
//
// Code is scanned as text with its comments blanked out: the first argument of the calls below, when it
// is a string literal, a braced list of literals, or the name of a braced list of literals in the same
// file; and every standalone literal that is a sprite or clip resource path. Anything computed at run
// time is left alone. Scene, template and armature documents are walked as JSON.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/localization/LanguageLocalization.h"

namespace assetcheck {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Kind {
    Effect,
    Music,
    Voice,
    Sound,
    Sprite,
    SpriteOrFolder,
    LocalizedSprite,
    LocalizedImg,
    LanguageKey,
    Template,
    Armature,
    ClipFile,
    Unresolved
};

inline const char* KindName(Kind k) {
    switch (k) {
    case Kind::Effect: return "effect";
    case Kind::Music: return "music";
    case Kind::Voice: return "voice line";
    case Kind::Sound: return "sound";
    case Kind::Sprite: return "sprite";
    case Kind::SpriteOrFolder: return "sprite path";
    case Kind::LocalizedSprite: return "localized sprite";
    case Kind::LocalizedImg: return "localized UI sprite";
    case Kind::LanguageKey: return "localization key";
    case Kind::Template: return "template";
    case Kind::Armature: return "armature";
    case Kind::ClipFile: return "clip file";
    case Kind::Unresolved: return "object reference";
    }
    return "?";
}

/// One asset named somewhere: what kind, its name or resource path, and where ("file:line" in code,
/// "file: Object/Child Component.field" in documents).
struct Reference {
    Kind kind;
    std::string name;
    std::string where;
    bool operator==(const Reference&) const = default;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- code ----

/// The source with every comment replaced by spaces (line feeds kept, so offsets and lines stay);
/// string, character and raw string literals are left as they are.
inline std::string BlankComments(std::string_view src) {
    std::string out(src);
    size_t i = 0;
    const size_t n = src.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            size_t e = src.find('\n', i);
            if (e == std::string_view::npos) e = n;
            blank(i, e);
            i = e;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t e = src.find("*/", i + 2);
            e = e == std::string_view::npos ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_') ||
                    src[i - 1] == '8')) {
            const size_t open = src.find('(', i + 2);
            if (open == std::string_view::npos) break;
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const size_t e = src.find(close, open);
            i = e == std::string_view::npos ? n : e + close.size();
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < n && src[i] != c && src[i] != '\n') i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

/// Reads the ordinary string literal starting at text[at] (the opening quote), adjacent literals
/// concatenated ("a" "b"). Returns the value and sets `end` past the last quote; nullopt if it is not
/// a literal.
inline std::optional<std::string> ReadLiteral(std::string_view text, size_t at, size_t& end) {
    std::string value;
    bool any = false;
    size_t i = at;
    for (;;) {
        size_t j = i;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j + 2 < text.size() && text.compare(j, 2, "u8") == 0 && text[j + 2] == '"') j += 2;
        if (j >= text.size() || text[j] != '"') break;
        ++j;
        while (j < text.size() && text[j] != '"') {
            if (text[j] == '\n') return std::nullopt;
            if (text[j] == '\\' && j + 1 < text.size()) {
                const char e = text[j + 1];
                value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                j += 2;
            } else {
                value += text[j++];
            }
        }
        if (j >= text.size()) return std::nullopt;
        i = j + 1;
        any = true;
    }
    if (!any) return std::nullopt;
    end = i;
    return value;
}

inline size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return i;
}

inline int LineAt(std::string_view text, size_t at) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(at, text.size())), '\n'));
}

/// The kind of a resource path literal, if it is one: sprites ("Sprites/...",
/// "LanguageLocalization/Sprites/...") and clips ("Audio/Effect/...", "Audio/BGM/...", "Audio/Voices/...",
/// "Audio/Voice/...", "LanguageLocalization/Voices/ENGVoice/..."). Folders (ending in "/") are not resources.
inline std::optional<Kind> PathKind(std::string_view s) {
    if (s.empty() || s.back() == '/') return std::nullopt;
    auto starts = [&](std::string_view p) { return s.substr(0, p.size()) == p; };
    if (starts("Sprites/") || starts("sprites/") || starts("LanguageLocalization/Sprites/")) return Kind::Sprite;
    if (starts("Audio/Effect/") || starts("Audio/BGM/") || starts("Audio/Voices/") || starts("Audio/Voice/") ||
        starts("LanguageLocalization/Voices/ENGVoice/"))
        return Kind::Sound;
    return std::nullopt;
}

/// A literal of the source: where it starts (its opening quote), where it ends (past its closing
/// quote, adjacent literals joined) and its value.
struct Literal {
    size_t begin, end;
    std::string value;
};

/// The source with comments blanked and the inside of every literal masked (so that no call or brace
/// inside a string is taken for code), and its ordinary string literals. Raw strings and character
/// literals are blanked and never read.
inline std::string MaskLiterals(std::string_view source, std::vector<Literal>& literals) {
    const std::string text = BlankComments(source);
    std::string masked = text;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const bool rawStart =
            c == 'R' && i + 1 < n && text[i + 1] == '"' &&
            (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_') || text[i - 1] == '8');
        if (rawStart) {
            const size_t open = text.find('(', i + 2);
            const std::string close = open == std::string::npos ? "" : ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t e = open == std::string::npos ? std::string::npos : text.find(close, open);
            const size_t stop = e == std::string::npos ? n : e + close.size();
            for (size_t k = i; k < stop; ++k)
                if (masked[k] != '\n') masked[k] = ' ';
            i = stop;
        } else if (c == '\'') {
            size_t j = i + 1;
            while (j < n && text[j] != '\'' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            for (size_t k = i; k <= j && k < n; ++k)
                if (masked[k] != '\n') masked[k] = ' ';
            i = j + 1;
        } else if (c == '"') {
            size_t end = 0;
            auto v = ReadLiteral(text, i, end);
            if (!v) { // unterminated: mask to the end of the line
                while (i < n && text[i] != '\n') masked[i++] = ' ';
                continue;
            }
            // Keep the quotes of each piece, mask what is inside them.
            bool inside = false;
            for (size_t k = i; k < end; ++k) {
                if (!inside && text[k] == '"') {
                    inside = true;
                    continue;
                }
                if (inside && text[k] == '\\') {
                    masked[k] = '_';
                    if (k + 1 < end) masked[k + 1] = '_';
                    ++k;
                    continue;
                }
                if (inside && text[k] == '"') {
                    inside = false;
                    continue;
                }
                if (inside) masked[k] = '_';
            }
            literals.push_back({i, end, *v});
            i = end;
        } else {
            ++i;
        }
    }
    return masked;
}

/// Every asset a C++ source names (see the top of this file); `file` is used in `where`.
inline std::vector<Reference> ScanCode(std::string_view source, const std::string& file) {
    std::vector<Literal> literals;
    const std::string code = MaskLiterals(source, literals);
    std::vector<Reference> refs;
    auto add = [&](Kind k, const std::string& name, size_t at) {
        if (!name.empty()) refs.push_back({k, name, file + ":" + std::to_string(LineAt(code, at))});
    };
    auto literalAt = [&](size_t at) -> const Literal* {
        auto it = std::lower_bound(literals.begin(), literals.end(), at, [](const Literal& l, size_t p) { return l.begin < p; });
        return it != literals.end() && it->begin == at ? &*it : nullptr;
    };
    // A flat braced list of literals at code[at] ("{"); nullopt when an element is anything else.
    auto literalList = [&](size_t at) -> std::optional<std::vector<const Literal*>> {
        std::vector<const Literal*> items;
        size_t i = SkipSpace(code, at + 1);
        while (i < code.size() && code[i] != '}') {
            const Literal* l = literalAt(i);
            if (!l) return std::nullopt;
            items.push_back(l);
            i = SkipSpace(code, l->end);
            if (i < code.size() && code[i] == ',') i = SkipSpace(code, i + 1);
            else if (i < code.size() && code[i] != '}') return std::nullopt;
        }
        if (i >= code.size()) return std::nullopt;
        return items;
    };

    static const std::regex kCall(R"(\b(PlayEffect|StopEffect|PlayBGM|PlayVoices|PlayVoice|GetLanguage|GetSprite|GetImg)\s*\()");
    static const std::map<std::string, Kind> kKinds = {
        {"PlayEffect", Kind::Effect},         {"StopEffect", Kind::Effect},  {"PlayBGM", Kind::Music},
        {"PlayVoices", Kind::Voice},          {"PlayVoice", Kind::Voice},    {"GetLanguage", Kind::LanguageKey},
        {"GetSprite", Kind::LocalizedSprite}, {"GetImg", Kind::LocalizedImg}};
    for (auto it = std::sregex_iterator(code.begin(), code.end(), kCall); it != std::sregex_iterator(); ++it) {
        const Kind kind = kKinds.at((*it)[1].str());
        size_t arg = SkipSpace(code, static_cast<size_t>(it->position(0) + it->length(0)));
        if (arg >= code.size()) continue;
        if (code.compare(arg, 3, "u8\"") == 0) arg += 2;
        if (const Literal* l = literalAt(arg)) {
            const size_t after = SkipSpace(code, l->end);
            if (after < code.size() && (code[after] == ',' || code[after] == ')')) add(kind, l->value, arg);
        } else if (code[arg] == '{') {
            if (auto list = literalList(arg))
                for (const Literal* l : *list) add(kind, l->value, l->begin);
        } else {
            // A name: take the flat literal list it is initialised with in this file, if there is one.
            size_t e = arg;
            while (e < code.size() && (std::isalnum(static_cast<unsigned char>(code[e])) || code[e] == '_')) ++e;
            const size_t after = SkipSpace(code, e);
            if (e == arg || after >= code.size() || (code[after] != ')' && code[after] != ',')) continue;
            const std::regex def("\\b" + code.substr(arg, e - arg) + R"(\b\s*(\[[^\]]*\])?\s*=?\s*\{)");
            std::smatch m;
            if (std::regex_search(code, m, def))
                if (auto list = literalList(static_cast<size_t>(m.position(0) + m.length(0) - 1)))
                    for (const Literal* l : *list) add(kind, l->value, l->begin);
        }
    }

    // Standalone resource-path literals (not pieces of a concatenation). Code names sprite folders too.
    for (const Literal& l : literals) {
        size_t before = l.begin;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
        const size_t after = SkipSpace(code, l.end);
        const bool joined = (before > 0 && code[before - 1] == '+') || (after < code.size() && code[after] == '+');
        if (auto k = PathKind(l.value); k && !joined) add(*k == Kind::Sprite ? Kind::SpriteOrFolder : *k, l.value, l.begin);
    }
    return refs;
}

// ---- documents ----

/// True for a field that holds sound names: its name ends in Audio, AudioName(s), Sound, SoundName(s),
/// Effect, EffectName(s), Voice, VoiceName(s) or BGM.
inline bool IsSoundField(std::string_view key) {
    static const std::regex kSound(R"((Audio|AudioNames?|Sound|SoundNames?|Effect|EffectNames?|Voice|VoiceNames?|BGM|BGMName)$)");
    return std::regex_search(key.begin(), key.end(), kSound);
}

namespace detail {

inline void CollectObjects(const json& objects, const std::string& prefix, std::map<std::string, std::string>& byPath,
                           std::map<std::string, std::string>& byId, std::set<std::string>& names) {
    if (!objects.is_array()) return;
    for (const json& o : objects) {
        if (!o.is_object()) continue;
        const std::string name = o.value("name", std::string());
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        names.insert(name);
        byPath.emplace(path, name);
        if (o.contains("id") && o["id"].is_string()) byId.emplace(o["id"].get<std::string>(), name);
        if (o.contains("children")) CollectObjects(o["children"], path, byPath, byId, names);
    }
}

struct DocIndex {
    std::map<std::string, std::string> byPath, byId;
    std::set<std::string> names;

    /// The name of the object a reference value ("id", "a/b", a name, or {"ref": ...}) points to.
    std::optional<std::string> Resolve(const json& v) const {
        const json& r = v.is_object() && v.contains("ref") ? v["ref"] : v;
        if (!r.is_string()) return std::nullopt;
        const std::string s = r.get<std::string>();
        if (auto it = byId.find(s); it != byId.end()) return it->second;
        if (auto it = byPath.find(s); it != byPath.end()) return it->second;
        if (names.count(s)) return s;
        return std::nullopt;
    }
    bool NamesObject(const std::string& s) const { return byId.count(s) || byPath.count(s) || names.count(s); }
};

// Components that give their images the localized UI sprite named after each image's object.
inline const std::map<std::string, std::vector<std::string>>& LocalizedImageFields() {
    static const std::map<std::string, std::vector<std::string>> k = {
        {"GameUI", {"_img"}}, {"UI_ExitGame", {"_imgs"}}, {"UI_LanguageMgr", {"_imgs"}}};
    return k;
}

inline void Walk(const json& v, const std::string& where, const std::string& component, const DocIndex& doc,
                 const std::string& file, std::vector<Reference>& refs) {
    auto add = [&](Kind k, const std::string& name, const std::string& at) {
        if (!name.empty()) refs.push_back({k, name, file + ": " + at});
    };
    if (v.is_string()) {
        if (auto k = PathKind(v.get<std::string>())) add(*k, v.get<std::string>(), where);
        return;
    }
    if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
            const json& e = v[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            if (e.is_object() && e.contains("type")) at = where; // a component: its type names it
            else if (e.is_object() && e.contains("name") && e["name"].is_string())
                at = (where.empty() ? "" : where + "/") + e["name"].get<std::string>();
            Walk(e, at, component, doc, file, refs);
        }
        return;
    }
    if (!v.is_object()) return;
    std::string type = component;
    std::string here = where;
    if (v.contains("type") && v["type"].is_string()) {
        type = v["type"].get<std::string>();
        here = where + " " + type;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        const json& f = it.value();
        const std::string at = here + (here.empty() ? "" : ".") + key;
        auto strings = [&](auto&& fn) {
            if (f.is_string()) fn(f.get<std::string>());
            else if (f.is_array())
                for (const json& e : f)
                    if (e.is_string()) fn(e.get<std::string>());
        };
        if (key == "sprite" && f.is_string()) {
            add(Kind::Sprite, f.get<std::string>(), at);
            continue;
        }
        if (key == "template" && f.is_string()) add(Kind::Template, f.get<std::string>(), at);
        else if (key == "armatureName" && f.is_string()) add(Kind::Armature, f.get<std::string>(), at);
        else if (key == "clipFiles") strings([&](const std::string& s) { add(Kind::ClipFile, s, at); });
        else if (key == "TitleKey" && f.is_string()) add(Kind::LanguageKey, f.get<std::string>(), at);
        else if (IsSoundField(key))
            strings([&](const std::string& s) {
                if (!PathKind(s) && !doc.NamesObject(s)) add(Kind::Sound, s, at);
            });
        auto img = LocalizedImageFields().find(type);
        if (img != LocalizedImageFields().end() && std::find(img->second.begin(), img->second.end(), key) != img->second.end()) {
            const json list = f.is_array() ? f : json::array({f});
            for (const json& r : list) {
                if (r.is_null()) continue;
                if (auto name = doc.Resolve(r)) add(Kind::LocalizedImg, *name, at);
                else add(Kind::Unresolved, r.dump(), at);
            }
            continue;
        }
        const bool tree = key == "objects" || key == "children" || key == "components";
        Walk(f, tree ? here : at, type, doc, file, refs);
    }
}

} // namespace detail

/// Every asset a scene, template or armature document names; `file` is used in `where`.
inline std::vector<Reference> ScanDocument(const json& doc, const std::string& file) {
    detail::DocIndex index;
    if (doc.is_object() && doc.contains("objects"))
        detail::CollectObjects(doc["objects"], "", index.byPath, index.byId, index.names);
    else if (doc.is_object() && doc.contains("name") && doc.contains("components"))
        detail::CollectObjects(json::array({doc}), "", index.byPath, index.byId, index.names);
    std::vector<Reference> refs;
    detail::Walk(doc, "", "", index, file, refs);
    // Drop repeats of the same asset at the same place (a sprite field that also is a sprite path).
    std::vector<Reference> unique;
    for (auto& r : refs)
        if (std::find(unique.begin(), unique.end(), r) == unique.end()) unique.push_back(std::move(r));
    return unique;
}

// ---- what exists ----

/// Where assets are looked for: the assets folder, the generated-assets folder, and the music scores.
struct Roots {
    fs::path assets;
    fs::path generated;
    fs::path scores; // tools/music: <name>.score makes Audio/BGM/<name>
};

/// Answers whether a referenced asset exists, as the game would find it.
class AssetIndex {
public:
    explicit AssetIndex(Roots roots) : m_roots(std::move(roots)) {
        m_effects = TableNames(m_roots.assets / "voices" / "effects.tsv");
        m_lines = TableNames(m_roots.assets / "voices" / "lines.tsv");
        for (const char* lang : {"Chinese", "English"})
            m_tables[lang] =
                LanguageLocalization::Parse(ReadFile(m_roots.assets / "LanguageLocalization" / (std::string(lang) + ".txt")));
    }

    /// What is missing for a reference: empty when it exists, else one line per missing place.
    std::vector<std::string> Missing(const Reference& r) const {
        const std::string what = std::string(KindName(r.kind)) + " \"" + r.name + "\"";
        std::vector<std::string> out;
        auto need = [&](bool ok, const std::string& detail) {
            if (!ok) out.push_back(what + detail + " (named at " + r.where + ")");
        };
        switch (r.kind) {
        case Kind::Effect: need(Effect(r.name), ": not in voices/effects.tsv"); break;
        case Kind::Music: need(Music(r.name), ": no tools/music/" + r.name + ".score or Audio/BGM clip"); break;
        case Kind::Voice: need(Voice(r.name), ": not in voices/lines.tsv"); break;
        case Kind::Sound:
            need(SoundPath(r.name) || Effect(r.name) || Voice(r.name) || Music(r.name), ": no such effect, voice line or music");
            break;
        case Kind::Sprite: need(Sprite(r.name), ": no .svg or .png"); break;
        case Kind::SpriteOrFolder: need(Sprite(r.name) || SpriteFolder(r.name), ": no .svg or .png, nor such a folder"); break;
        case Kind::LocalizedSprite:
        case Kind::LocalizedImg:
            for (const char* folder : {"CNSprite", "ENGSprite"})
                need(Sprite(std::string("LanguageLocalization/Sprites/") + folder +
                            (r.kind == Kind::LocalizedImg ? "/UI/" : "/") + r.name),
                     std::string(": not in LanguageLocalization/Sprites/") + folder +
                         (r.kind == Kind::LocalizedImg ? "/UI" : ""));
            break;
        case Kind::LanguageKey:
            for (const char* lang : {"Chinese", "English"})
                need(m_tables.at(lang).count(r.name) > 0, std::string(": not in LanguageLocalization/") + lang + ".txt");
            break;
        case Kind::Template:
            need(Safe(r.name) && fs::is_regular_file(m_roots.assets / "templates" / (r.name + ".json")),
                 ": no templates/" + r.name + ".json");
            break;
        case Kind::Armature:
            need(Safe(r.name) && fs::is_regular_file(m_roots.assets / "armatures" / (r.name + ".json")),
                 ": no armatures/" + r.name + ".json");
            break;
        case Kind::ClipFile:
            need(Safe(r.name) && fs::is_regular_file(m_roots.assets / "clips" / (r.name + ".json")),
                 ": no clips/" + r.name + ".json");
            break;
        case Kind::Unresolved: need(false, ": no such object in the document"); break;
        }
        return out;
    }

    const std::map<std::string, std::string>& Table(const std::string& lang) const { return m_tables.at(lang); }

private:
    static std::set<std::string> TableNames(const fs::path& tsv) {
        std::set<std::string> names;
        std::istringstream in(ReadFile(tsv));
        std::string line;
        bool header = true;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            if (header) {
                header = false;
                continue;
            }
            names.insert(line.substr(0, line.find('\t')));
        }
        return names;
    }
    // Resource paths never leave the roots.
    static bool Safe(const std::string& p) {
        if (p.empty() || p[0] == '/' || p.find('\0') != std::string::npos) return false;
        for (const auto& part : fs::path(p))
            if (part == "..") return false;
        return true;
    }
    bool FileIn(const std::string& rel, std::initializer_list<const char*> exts) const {
        if (!Safe(rel)) return false;
        for (const fs::path& root : {m_roots.assets, m_roots.generated})
            for (const char* e : exts)
                if (!root.empty() && fs::is_regular_file(root / (rel + e))) return true;
        return false;
    }
    bool Clip(const std::string& folder, const std::string& name) const {
        return FileIn("Audio/" + folder + "/" + name, {".wav", ".ogg"});
    }
    bool Effect(const std::string& n) const { return m_effects.count(n) || Clip("Effect", n); }
    bool Voice(const std::string& n) const { return m_lines.count(n) || Clip("Voices", n) || Clip("Voice", n); }
    bool Music(const std::string& n) const {
        return (Safe(n) && fs::is_regular_file(m_roots.scores / (n + ".score"))) || Clip("BGM", n);
    }
    bool SoundPath(const std::string& p) const {
        for (auto [prefix, folder] : {std::pair{"Audio/Effect/", "Effect"},
                                      {"Audio/BGM/", "BGM"},
                                      {"Audio/Voices/", "Voices"},
                                      {"Audio/Voice/", "Voice"},
                                      {"LanguageLocalization/Voices/ENGVoice/", "Voices"}}) {
            const std::string pre = prefix;
            if (p.rfind(pre, 0) != 0) continue;
            const std::string n = p.substr(pre.size());
            if (std::string(folder) == "Effect") return Effect(n);
            if (std::string(folder) == "BGM") return Music(n);
            return Voice(n);
        }
        return false;
    }
    bool SpriteFolder(std::string p) const {
        if (p.rfind("Sprites/", 0) == 0) p[0] = 's';
        return Safe(p) && fs::is_directory(m_roots.assets / p);
    }
    bool Sprite(std::string p) const {
        if (p.rfind("Sprites/", 0) == 0) p[0] = 's'; // the sprite folder is assets/sprites/
        return FileIn(p, {".svg", ".png"});
    }

    Roots m_roots;
    std::set<std::string> m_effects, m_lines;
    std::map<std::string, std::map<std::string, std::string>> m_tables;
};

} // namespace assetcheck
