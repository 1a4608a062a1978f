/*
 * Reads and writes JSON files, reporting failures through the log and the return value instead of
 * exceptions. Write turns the value into text and hands it to WriteText, which fills a temporary
 * file beside the target and renames it into place. Its steps depend on their order: data synced,
 * file closed, renamed, folder synced.
 */
#include "engine/io/JsonFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/io/SaveSync.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string Errno() { return std::strerror(errno); }

// One write call may take only part of the data, so the loop continues from what is done: if 4 of
// 10 bytes went out, the next call starts at offset 4 with 6 left. A call interrupted by a signal
// is simply repeated.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable: the folder's entry is what a power cut could lose.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<nlohmann::json> JsonFile::Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // The existence check only chooses the wording; both cases return nothing.
        Log::Info((fs::exists(file, ec) ? "cannot read JSON file: " : "JSON file not found: ") + file.string());
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        Log::Error("cannot read JSON file: " + file.string());
        return std::nullopt;
    }
    std::string why;
    auto doc = JsonReader::Parse(text, why);
    if (!doc) Log::Error("JSON file " + file.string() + " is malformed: " + why);
    return doc;
}

bool JsonFile::Write(const fs::path& file, const nlohmann::json& value) {
    std::string text;
    // dump throws on strings that are not valid UTF-8. It runs before any file is touched, so a
    // failure here leaves the disk unchanged.
    try {
        text = value.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        Log::Error("cannot write JSON file " + file.string() + ": " + e.what());
        return false;
    }
    return WriteText(file, text);
}

bool JsonFile::WriteText(const fs::path& file, const std::string& text) {
    fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("cannot write JSON file " + file.string() + ": cannot create its folder: " + ec.message());
        return false;
    }

    // Unique within the process (counter) and across processes (pid); O_EXCL refuses an existing name.
    static std::atomic<unsigned> counter{0};
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("cannot write JSON file " + file.string() + ": " + Errno());
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Taken before close, which may overwrite errno.
    std::string error = ok ? "" : Errno();
    // A close error counts only if nothing failed earlier, so the log names the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Errno();
    }
    // rename replaces the target in one step, so a reader sees either the old file or the new one.
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = Errno();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Error("cannot write JSON file " + file.string() + ": " + error);
        return false;
    }
    // Reached only once the new content is in place under its final name.
    SyncFolder(folder);
    SaveSyncAfterWrite();
    return true;
}

} // namespace eng
