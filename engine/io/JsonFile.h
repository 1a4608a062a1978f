#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

/// Plain records to and from JSON files (saved game data, caches, downloaded lists).
///
/// A record type converts with nlohmann's to_json / from_json, usually declared next to it:
///     struct Progress { int level = 0; std::string name; };
///     NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Progress, level, name)
///     JsonFile::Write(file, Progress{3, "小明"});
///     if (auto j = JsonFile::Read(file)) auto p = j->get<Progress>();   // may throw on a wrong shape
/// Main thread only (failures go to the log).
class JsonFile {
public:
    /// The parsed content of the file. Absent (with a log line) when the file is missing, unreadable
    /// or not valid JSON.
    static std::optional<nlohmann::json> Read(const std::filesystem::path& file);

    /// Writes the value (UTF-8, indented by two spaces) so that the file holds either its old content
    /// or the whole new content, even after a crash or a power cut: a temporary file in the same folder
    /// is written, synced and renamed over the target, then the folder is synced. Creates missing
    /// folders. False (logged, the old file untouched) on any failure, including strings that are not
    /// valid UTF-8.
    static bool Write(const std::filesystem::path& file, const nlohmann::json& value);

    /// Writes text exactly as given (no indenting, no trailing newline added), with the same
    /// all-or-nothing guarantee as Write: for files whose byte layout is fixed by a reader elsewhere.
    static bool WriteText(const std::filesystem::path& file, const std::string& text);
};

} // namespace eng
