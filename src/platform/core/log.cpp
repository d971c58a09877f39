#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/world.h"

namespace eng {
namespace {
// The innermost capture listening on this thread: a binding to a capture on this thread's stack, set and
// restored by the capture's own scope, so a test on one thread never sees another thread's lines.
thread_local LogCapture* t_capture = nullptr;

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
    for (LogCapture* c = t_capture; c != nullptr; c = c->outer_)
        c->lines_.push_back({level, std::string(text)});
    World* world = World::current();
    if (world == nullptr || level >= world->printLevel())
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
}

void Debug::SetPrintLevel(LogLevel level) {
    World::Current().SetPrintLevel(level);
}

LogCapture::LogCapture() : outer_(t_capture) {
    t_capture = this;
}
LogCapture::~LogCapture() {
    t_capture = outer_;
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
