#include <cstdio>
#include <cstdlib>
#include <exception>

#include "game/game_app.h"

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
    if (options->headless) {
        // No window and no sound device: SDL's dummy drivers, unless the caller chose others.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    try {
        ps::GameApp app(*options);
        return app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pentashot: %s\n", e.what());
        return 1;
    }
}
