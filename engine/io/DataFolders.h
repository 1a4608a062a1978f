#pragma once
#include <filesystem>

namespace eng {

/// Where the game keeps its files. Main thread only.
class DataFolders {
public:
    /// The user's data folder (key-value store, saved records): the folder given to SetUserData, else
    /// $XDG_DATA_HOME/little-helpers (when XDG_DATA_HOME is an absolute path), else
    /// ~/.local/share/little-helpers. Created, with its parents, the first time it is asked for.
    static std::filesystem::path UserData();
    /// Uses this folder as the user's data folder from now on (the runner's --data-dir). A relative
    /// path is made absolute against the current folder. An empty path returns to the default.
    static void SetUserData(const std::filesystem::path& folder);
    /// The application's own read-only data: the first resource root (see Resources::Roots), or an
    /// empty path if there are no roots.
    static std::filesystem::path AppData();
};

} // namespace eng
