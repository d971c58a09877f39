/*
 * Keeps a set of folders for each world and reads or writes whole files as text. The path getters
 * go through the current world, so one must be running on the thread before they or Configure are
 * called. They return references into that world's stored folders, which a later Configure changes
 * in place. File failures come back as an empty optional or false.
 */
#include "platform/core/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/world.h"

namespace eng {
namespace {
// The defaults are worked out when this is constructed, so later changes to the environment do not
// move folders already stored.
struct PathsRoom {
    Paths::Folders folders{Paths::DefaultContent(), Paths::DefaultStreamingAssets(),
                           Paths::DefaultPersistentData()};
};
Paths::Folders& folders() {
    return Paths::Of(World::Current());
}

// PREFIX/share/pentashot beside the running program's PREFIX/bin, when there is one.
std::optional<std::filesystem::path> InstalledShare() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // For example, /opt/game/bin/app gives /opt/game/share/pentashot.
    auto share = exe.parent_path().parent_path() / "share" / "pentashot";
    if (!std::filesystem::is_directory(share / "content", ec)) return std::nullopt;
    return share;
}
}  // namespace

std::filesystem::path Paths::DefaultContent() {
    if (auto share = InstalledShare()) return *share / "content";
    return PENTASHOT_SOURCE_CONTENT_DIR;
}
std::filesystem::path Paths::DefaultStreamingAssets() {
    if (auto share = InstalledShare()) return *share / "waves";
    return PENTASHOT_BUILD_STREAMING_DIR;
}

Paths::Folders& Paths::Of(World& world) {
    return world.Room<PathsRoom>().folders;
}

void Paths::Configure(Folders f) {
    folders() = std::move(f);
}
const std::filesystem::path& Paths::content() {
    return folders().content;
}
const std::filesystem::path& Paths::streamingAssets() {
    return folders().streamingAssets;
}
const std::filesystem::path& Paths::persistentData() {
    return folders().persistentData;
}

std::filesystem::path Paths::DefaultPersistentData() {
    // A variable set to an empty string counts as unset and falls through to the next choice.
    if (const char* dir = std::getenv("PENTASHOT_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pentashot";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pentashot";
    return std::filesystem::current_path() / "pentashot-data";
}

std::optional<std::string> Files::ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

bool Files::WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto temp = path;
    // The temporary file sits beside its target because a rename cannot cross filesystems.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Buffered write errors, such as a full disk, must surface here, before the rename
        // replaces the old file.
        out.flush();
        if (!out) return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace eng
