/*
 * Resolves the game's folders, with the user folder's override and the last folder created held in
 * one shared state. SetUserData only records a path; the disk is touched when UserData next asks
 * for it.
 */
#include "engine/io/DataFolders.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "little-helpers";

struct FolderState {
    fs::path overridden;
    fs::path created; // the last folder made sure of, so that repeated calls do not touch the disk
};

FolderState& State() {
    static FolderState s;
    return s;
}

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // The password database answers when HOME is unset or empty; the temporary folder is the last
    // resort.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

fs::path DefaultUserData() {
    // The XDG base directory rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / kAppFolder;
    return HomeFolder() / ".local" / "share" / kAppFolder;
}

} // namespace

fs::path DataFolders::UserData() {
    auto& s = State();
    fs::path folder = s.overridden.empty() ? DefaultUserData() : s.overridden;
    // A changed override differs from the remembered path and so gets created too. After a failure
    // nothing is remembered: the path is still returned, and the next call tries again.
    if (folder != s.created) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) Log::Error("cannot create the data folder " + folder.string() + ": " + ec.message());
        else s.created = folder;
    }
    return folder;
}

void DataFolders::SetUserData(const fs::path& folder) {
    if (folder.empty()) {
        State().overridden.clear();
        return;
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // Fixing the path now keeps it from moving if the current folder changes later.
    State().overridden = ec ? folder : absolute;
}

fs::path DataFolders::AppData() {
    const auto& roots = Resources::Roots();
    return roots.empty() ? fs::path() : roots.front();
}

} // namespace eng
