/*
 * Gives tests a private directory on disk, plus helpers that read a file back and count matching
 * log lines. Constructing a TempFolder makes a new directory whose name carries the running test's
 * name. Paths below it come from the object, and its destructor deletes the whole tree, so nothing
 * written there should be needed after the object goes out of scope.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace eng::test {

// A fresh folder for one test, under the test run's temporary directory, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        namespace fs = std::filesystem;
        fs::path base = fs::path(testing::TempDir()) / "lh-engine-io";
        fs::create_directories(base);
        std::string name = "test";
        if (const auto* info = testing::UnitTest::GetInstance()->current_test_info())
            name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterized tests have slashes in their names, which would turn one folder name into a
        // nested path whose parents don't exist, and mkdtemp would fail.
        for (char& c : name)
            if (c == '/') c = '_';
        std::string pattern = (base / (name + "-XXXXXX")).string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // afterwards the pattern holds the real path.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
    }
    ~TempFolder() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_path / relative; }

    // Writes a file (making its folders) below this folder and gives its full path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view content) const {
        std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many log lines so far contain the text.
inline int CountLogLines(std::string_view text) {
    int n = 0;
    for (const auto& line : Log::Lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace eng::test
