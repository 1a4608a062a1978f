#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

/// Resources by path without extension, as the game names them ("Audio/Effect/按钮",
/// "LanguageLocalization/Chinese"). Paths use '/' and UTF-8; each one is looked up under several root
/// folders in order (by default the source assets folder, then the build's generated-assets folder).
///
/// A missing resource is absent (nullopt or an empty list), never an exception, and is logged once per
/// path as "resource not found: PATH". Paths that would leave the roots (absolute paths, ".." parts,
/// NUL bytes) are refused and logged once per path as "resource path refused: PATH".
/// Main thread only.
class Resources {
public:
    /// Replaces the root folders, searched in the given order. Also forgets which paths have been logged
    /// as missing, so that a lookup under the new roots logs again.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    /// The root folders in search order. Until SetRoots is called: BuiltAssetsDir(), then BuiltGenAssetsDir().
    static const std::vector<std::filesystem::path>& Roots();

    /// The file of a resource: in the first root that has one, the first of `extensions` (each with its
    /// dot, ".ogg") for which ROOT/PATH+EXTENSION is a regular file. An empty extension means the exact
    /// name; an empty list is the same as {""}. Absent (and logged) when no root has it.
    static std::optional<std::filesystem::path> Find(std::string_view path, std::span<const std::string_view> extensions);

    /// The whole content of a text resource, bytes as stored (UTF-8 expected). Extensions tried in
    /// order: .txt .json .tsv .xml .csv, then the exact name.
    static std::optional<std::string> LoadText(std::string_view path);

    /// A text resource (same extensions as LoadText) parsed as JSON. A parse error is logged as an error
    /// and gives nullopt.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);

    /// The resource paths (FOLDER/STEM, without extension) of the regular files directly inside FOLDER,
    /// in every root, whose name ends in one of `extensions` (an empty extension matches names without a
    /// dot; an empty list matches every file). Hidden files (names starting with '.') are skipped.
    /// Sorted by bytes, without duplicates. An empty folder ("") lists the roots themselves.
    static std::vector<std::string> ListFolder(std::string_view folder, std::span<const std::string_view> extensions);

    /// The text extensions LoadText and LoadJson try, in order.
    static std::span<const std::string_view> TextExtensions();
};

} // namespace eng
