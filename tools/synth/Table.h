#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace synth {

/// A tab-separated table: a header row, then one row per entry. Lines that are empty or start with '#'
/// are skipped; a carriage return before the line feed is dropped.
class Table {
public:
    /// Reads `path`; every row must have at least `minColumns` cells. Throws std::runtime_error with the
    /// file and line number when it cannot.
    static Table Read(const std::filesystem::path& path, std::size_t minColumns);

    /// The header's cells.
    const std::vector<std::string>& Header() const { return m_header; }

    /// The rows after the header, each a list of cells.
    const std::vector<std::vector<std::string>>& Rows() const { return m_rows; }

    /// The line number in the file of row `index` (for messages).
    int LineOf(std::size_t index) const { return m_lines[index]; }

private:
    std::vector<std::string> m_header;            ///< first row
    std::vector<std::vector<std::string>> m_rows; ///< the rest
    std::vector<int> m_lines;                     ///< 1-based line number of each row
};

/// True when `name` can be used as a clip's file name inside one folder: not empty, at most 200 bytes,
/// no '/', '\\' or control characters, and not starting with '.' (so never "..").
bool IsSafeClipName(const std::string& name);

} // namespace synth
