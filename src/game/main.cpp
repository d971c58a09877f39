/*
 * Reads the command line, claims the data folder, then builds and runs the game and passes its
 * status back as the exit code. The options come first because they name the folder to lock and
 * say whether the run is headless. A command line that cannot be parsed ends with 2, a lock that
 * cannot be taken or an exception with 1, each with a message on stderr.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "game/game_app.h"
#include "platform/core/files.h"
#include "platform/store/folder_lock.h"
#include "platform/store/key_value_store.h"

namespace {

// What a store that cannot be opened means for the player, and what to do about it.
std::string StoreAdvice(const eng::StoreError& e, const std::filesystem::path& folder) {
    switch (e.reason()) {
        case eng::StoreError::Reason::NewerFormat:
            return "it was written by a newer version of the game; run that version, or choose another "
                   "data folder with --data-dir DIR";
        case eng::StoreError::Reason::Corrupt:
            return "it is damaged and could not be moved aside; move it out of " + folder.string() +
                   " by hand, or choose another data folder with --data-dir DIR";
        case eng::StoreError::Reason::Io:
            break;
    }
    std::error_code ec;
    std::filesystem::space_info space = std::filesystem::space(folder, ec);
    // Whole kilobytes, rounded down: 5,000,000 bytes gives " (4882 KB free)". When the query
    // fails, ec is set and the advice leaves the figure out.
    std::string room = ec ? "" : " (" + std::to_string(space.available / 1024) + " KB free)";
    return "the data folder " + folder.string() + room +
           " must have free space and be writable; free some space, fix its permissions, or choose another "
           "data folder with --data-dir DIR";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = eng::EngineOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "pentashot: %s\n%s", error.c_str(),
                     eng::EngineOptions::HelpText("pentashot").c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", eng::EngineOptions::HelpText("pentashot").c_str());
        return 0;
    }
    // This has to come before GameApp is built, since SDL reads these variables when it picks its
    // drivers.
    if (options->headless) {
        // No window and no sound device: SDL's dummy drivers, unless the caller chose others.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Before anything is read or written: a second game on this folder leaves it as it is.
    std::string lockError;
    const std::filesystem::path dataDir =
        options->dataDir.empty() ? eng::Paths::DefaultPersistentData() : options->dataDir;
    // Declared outside the try block so that the lock outlives app: the folder stays claimed until
    // the game's destructor has run.
    std::optional<eng::FolderLock> lock = eng::FolderLock::Take(dataDir, lockError);
    if (!lock) {
        std::fprintf(stderr,
                     "pentashot: cannot start: %s; close that game first, or choose another data folder "
                     "with --data-dir DIR\n",
                     lockError.c_str());
        return 1;
    }
    try {
        ps::GameApp app(*options);
        return app.Run();
    } catch (const eng::StoreError& e) {
        // This handler stands before the general one so that a store failure gets advice to match
        // its reason, not the bare message.
        std::fprintf(
            stderr, "pentashot: cannot start: the player's progress cannot be opened: %s; %s\n", e.what(),
            StoreAdvice(e, options->dataDir.empty() ? eng::Paths::DefaultPersistentData() : options->dataDir)
                .c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot: %s\n", e.what());
        return 1;
    }
}
