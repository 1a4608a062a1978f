/*
 * Loads a tab-separated file into memory and checks clip names. Read makes one pass: the first
 * line that is neither blank nor a comment becomes the header, later ones become rows. Row cells
 * and line numbers are stored in parallel vectors.
 */
#include "synth/Table.h"

#include <fstream>
#include <stdexcept>

namespace synth {

Table Table::Read(const std::filesystem::path& path, std::size_t minColumns) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    Table table;
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so messages match the file's real line numbers.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::size_t begin = 0;
        while (true) {
            const std::size_t tab = line.find('\t', begin);
            cells.push_back(line.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
            // Leaving only after the push keeps empty cells: "a\t" gives "a" and "".
            if (tab == std::string::npos) break;
            begin = tab + 1;
        }
        if (cells.size() < minColumns)
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": expected " + std::to_string(minColumns) +
                                     " tab-separated columns");
        if (header) {
            table.m_header = std::move(cells);
            header = false;
            continue;
        }
        table.m_rows.push_back(std::move(cells));
        // Must be pushed together with the row, because LineOf uses the same index.
        table.m_lines.push_back(number);
    }
    if (header) throw std::runtime_error(path.string() + ": no header row");
    return table;
}

bool IsSafeClipName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    // Unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

} // namespace synth
