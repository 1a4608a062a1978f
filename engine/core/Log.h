#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The run's log: every line is kept in order (the state dump and tests read them) and echoed to
/// stderr when echo is on. Errors are also kept in their own list. Main thread only.
class Log {
public:
    /// Appends an ordinary line ("找不到音频文件 按钮", say).
    static void Info(std::string_view line);
    /// Appends a line prefixed with "warning: ".
    static void Warning(std::string_view line);
    /// Appends a line prefixed with "error: " and records the bare text in Errors().
    static void Error(std::string_view line);

    /// Every line so far, oldest first.
    static const std::vector<std::string>& Lines();
    /// Every error so far, oldest first.
    static const std::vector<std::string>& Errors();
    /// True when some line so far contains the text.
    static bool Contains(std::string_view text);
    /// Forgets every line and error (tests call this between cases).
    static void Clear();
    /// Echo lines to stderr as they come (default off; the runner turns it on).
    static void SetEcho(bool echo);
};

} // namespace eng
