// The developer log. Every fixed log line of the game goes through here, so tests can capture it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
  public:
    static void Log(std::string_view text) { Write(LogLevel::Log, text); }
    static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines of the world running on this thread below this level are not printed to stderr (they still
    // reach captures). Lines written with no world running print at every level.
    static void SetPrintLevel(LogLevel level);
};

// Collects every line written on its thread while it lives; captures nest.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    bool ContainsAt(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Debug;
    std::vector<LogLine> lines_;
    LogCapture* outer_;
};

}  // namespace eng
