// Runs the game binary headless on the demo scene, as a player's machine without a display would.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the game as a child process and returns its exit code, or -1 if it cannot be started,
// waited for, or did not exit by itself, as after a signal. The arguments are taken by value
// because argv points into these strings.
int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), PENTASHOT_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, PENTASHOT_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(PentashotSmoke, HeadlessDemoRunExitsCleanlyAndSavesItsLastFrame) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pentashot-smoke-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path png = dir / "demo.png";

    int status = RunGame({"--headless", "--frames", "120", "--scene", "3", "--screenshot", png.string(),
                          "--data-dir", (dir / "data").string()});
    ASSERT_EQ(status, 0);

    ASSERT_TRUE(fs::exists(png));
    char signature[8] = {};
    std::ifstream(png, std::ios::binary).read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, sizeof signature), std::string("\x89PNG\r\n\x1a\n", 8));

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A fixed byte order of red, green, blue, alpha makes p[0] to p[2] below mean the same on each
    // machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 540);
    EXPECT_EQ(rgba->h, 960);
    // The middle of the left wall (world x -2.65, y 0.5 under a camera of half height 5): its tint.
    int x = int(270 - 2.65f * 96), y = 960 - 1 - int(480 + 0.5f * 96);
    // 960 pixels show 10 world units, so 96 per unit: x = 270 - 254.4, cut to 15, and y = 959 -
    // 528 = 431, as image rows run downwards. The pitch is in bytes, with four bytes to a pixel.
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    EXPECT_NEAR(p[0], 0x9f, 4);
    EXPECT_NEAR(p[1], 0xb4, 4);
    EXPECT_NEAR(p[2], 0xd8, 4);
    SDL_FreeSurface(rgba);
    fs::remove_all(dir);
}

}  // namespace
