/*
 * Sends each log line to the live captures and, if its level is high enough, to stderr. Captures
 * form a linked stack through outer_, headed by g_capture: the constructor pushes, the destructor
 * pops. They must therefore be destroyed in reverse order of creation.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace eng {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_printLevel = LogLevel::Log;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}
}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
    for (LogCapture* c = g_capture; c != nullptr; c = c->outer_)
        c->lines_.push_back({level, std::string(text)});
    // A string_view need not end in a null, so its length is passed as the precision.
    if (level >= g_printLevel) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
}

void Debug::SetPrintLevel(LogLevel level) {
    g_printLevel = level;
}

LogCapture::LogCapture() : outer_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = outer_;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsAt(LogLevel level, std::string_view text) const {
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences: "aa" searched for "a" adds one.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
