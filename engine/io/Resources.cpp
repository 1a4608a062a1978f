/*
 * Maps resource paths to files under an ordered list of root folders and reads them as text or
 * JSON. Lookup and listing first pass the path check, then walk the roots. Loading JSON goes
 * through loading text, which goes through the lookup, so a failure at one stage returns nothing
 * and is logged by the stage that met it. The roots and the set of messages already logged sit in
 * one function-local static, which the functions share without a lock.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "engine/core/BuildPaths.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 6> kTextExtensions{".txt", ".json", ".tsv", ".xml", ".csv", ""};
constexpr std::array<std::string_view, 1> kExactName{""};

struct ResourceState {
    std::vector<fs::path> roots{BuiltAssetsDir(), BuiltGenAssetsDir()};
    // Paths already logged, so that a resource asked for every frame logs one line, not thousands.
    std::set<std::string, std::less<>> logged;
};

// Built on first use, so the default roots exist even when a static initializer elsewhere asks for
// a resource.
ResourceState& State() {
    static ResourceState s;
    return s;
}

// The whole line is the key, so one path can be logged both as a missing resource and as a missing
// folder.
void LogOnce(std::string_view prefix, std::string_view path) {
    std::string line = std::string(prefix) + std::string(path);
    auto& logged = State().logged;
    if (logged.contains(line)) return;
    Log::Info(line);
    logged.insert(std::move(line));
}

// A resource path stays inside the roots: relative, no ".." part, no NUL byte (which the OS would treat
// as the end of the name). Empty parts and "." are harmless and allowed.
bool IsSafe(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    if (!path.empty() && path.front() == '/') return false;
    if (fs::path(path).has_root_path()) return false;
    std::size_t start = 0;
    // Compares whole parts, so "a..b" passes while "a/../b" stops at its second part. With <=, a
    // trailing slash or an empty path gives one empty part; start then moves past the size and
    // ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool CheckPath(std::string_view path) {
    if (IsSafe(path)) return true;
    LogOnce("resource path refused: ", path);
    return false;
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

} // namespace

void Resources::SetRoots(std::vector<fs::path> roots) {
    State().roots = std::move(roots);
    State().logged.clear();
}

const std::vector<fs::path>& Resources::Roots() { return State().roots; }

std::span<const std::string_view> Resources::TextExtensions() { return kTextExtensions; }

std::optional<fs::path> Resources::Find(std::string_view path, std::span<const std::string_view> extensions) {
    if (!CheckPath(path)) return std::nullopt;
    if (extensions.empty()) extensions = kExactName;
    // An empty path passes the check but names no file; with ".txt" appended it would otherwise
    // match a file called just ".txt".
    if (!path.empty()) {
        for (const auto& root : State().roots) {
            for (std::string_view ext : extensions) {
                std::string name(path);
                // Appended as text instead of replacing an extension, so a dot in the path
                // survives: "v1.2" with ".txt" gives "v1.2.txt".
                name += ext;
                fs::path candidate = root / fs::path(name);
                if (IsRegularFile(candidate)) return candidate;
            }
        }
    }
    LogOnce("resource not found: ", path);
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path, kTextExtensions);
    if (!file) return std::nullopt;
    auto text = ReadWholeFile(*file);
    if (!text) Log::Error("cannot read resource " + std::string(path) + " (" + file->string() + ")");
    return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    std::string why;
    auto doc = JsonReader::Parse(*text, why);
    if (!doc) Log::Error("resource " + std::string(path) + " is not valid JSON: " + why);
    return doc;
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, std::span<const std::string_view> extensions) {
    if (!CheckPath(folder)) return {};
    std::vector<std::string> found;
    bool anyFolder = false;
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty()) prefix += '/';

    for (const auto& root : State().roots) {
        std::error_code ec;
        fs::path dir = folder.empty() ? root : root / fs::path(std::string(folder));
        if (!fs::is_directory(dir, ec)) continue;
        anyFolder = true;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            // Uses its own error code: an entry whose status can't be read is skipped, while an
            // error in ec would end this root's listing.
            if (!it->is_regular_file(fileEc)) continue;
            std::string name = it->path().filename().string();
            if (name.empty() || name.front() == '.') continue;
            if (extensions.empty()) {
                std::size_t dot = name.rfind('.');
                // Only the last dot cuts: "a.b.txt" gives "a.b", and a name without a dot is kept
                // whole because rfind gives npos.
                found.push_back(prefix + name.substr(0, dot == 0 ? name.size() : dot));
                continue;
            }
            for (std::string_view ext : extensions) {
                bool matches =
                    ext.empty() ? name.find('.') == std::string::npos : name.size() > ext.size() && name.ends_with(ext);
                if (matches) {
                    found.push_back(prefix + name.substr(0, name.size() - ext.size()));
                    break;
                }
            }
        }
        if (ec) Log::Error("cannot list resource folder " + dir.string() + ": " + ec.message());
    }
    if (!anyFolder) LogOnce("resource folder not found: ", folder);
    // std::unique only drops equal neighbours, so the sort must come first; the same stem in two
    // roots, or "a.txt" beside "a.json", becomes one entry.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace eng
