// Puts the game together: the engine, its rooms, the component list, and the start-up flags. With no
// flag the game opens the splash (scene 0), which leads to the menu; `--level N` opens a level at once.
#pragma once

#include <memory>

#include "platform/app/engine.h"

namespace eng {
class Renderer;
}

namespace ps {

class GameManager;

// A run fails (status 1) when the player's store still holds writes it could not save at its end; the
// autoplay line then says "saved":false. A run that ends on a level stopped by a wave that cannot be
// played fails too; the autoplay line then says "result":"stopped" with the error.
class GameApp {
  public:
    static constexpr int kLevelScene = 2;

    explicit GameApp(eng::EngineOptions options);
    ~GameApp();
    eng::Engine& engine() { return *engine_; }
    int Run();
    // Opens a level as the level map does but without the heart a player needs (`--level N`: designers and
    // tests open any level), then the level scene at once.
    bool OpenLevel(int levelNumber);
    // The same for any game world (tests build their own engine).
    static bool OpenLevelIn(eng::World& world, int levelNumber);

  private:
    // Plays the level through the pointer to its end and prints the result as one JSON line.
    int RunAutoplay();
    // The banner that tells the player progress is not being saved, over every scene.
    void PlaceSaveWarning();
    // Whether every write of the run reached the file; logs the loss when not.
    bool ProgressSaved();
    // False (and logged) when the cue file was refused.
    bool SoundsLoaded();
    GameManager* LevelController() const;

    std::unique_ptr<eng::Engine> engine_;
    eng::Renderer* renderer_ = nullptr;
};

}  // namespace ps
