/*
 * Collects log lines in one static state, created on first use; all three levels pass through
 * Append, which echoes before storing.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    bool echo = false;
};
LogState& State() {
    static LogState s;
    return s;
}
void Append(std::string line) {
    auto& s = State();
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // Must follow the echo, since the move gives up the text.
    s.lines.push_back(std::move(line));
}
} // namespace

void Log::Info(std::string_view line) { Append(std::string(line)); }
void Log::Warning(std::string_view line) { Append("warning: " + std::string(line)); }
void Log::Error(std::string_view line) {
    // Error("x") stores "x" here and "error: x" among the lines.
    State().errors.emplace_back(line);
    Append("error: " + std::string(line));
}
const std::vector<std::string>& Log::Lines() { return State().lines; }
const std::vector<std::string>& Log::Errors() { return State().errors; }
bool Log::Contains(std::string_view text) {
    for (const auto& l : State().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
// Leaves the echo setting as it is.
void Log::Clear() {
    State().lines.clear();
    State().errors.clear();
}
void Log::SetEcho(bool echo) { State().echo = echo; }

} // namespace eng
