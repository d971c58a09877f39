// Puts the game together: the engine, its rooms, the component list, and the start-up flags. With no
// flag the game opens the splash (scene 0), which leads to the menu; `--level N` opens a level at once.
#pragma once

#include <memory>
#include <string>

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

    // How an autoplay run ends: its one JSON line (empty when it ended without one) and its exit status.
    struct AutoplayOutcome {
        std::string line;
        int status = 0;
    };
    // What Run does with --level N --autoplay, without printing the line.
    AutoplayOutcome Autoplay();
    // Opens a level as the level map does but without the heart a player needs (`--level N`: designers and
    // tests open any level), then the level scene at once.
    bool OpenLevel(int levelNumber);
    // The same for any game world (tests build their own engine).
    static bool OpenLevelIn(eng::World& world, int levelNumber);

  private:
    // The save warning, then the chosen level or the start scene; false when it cannot be loaded.
    bool Open();
    // Plays the level through the pointer to its end; the result is one JSON line.
    AutoplayOutcome PlayOpenedLevel();
    // A clean quit ends the online session on the server too.
    void LogOut();
    // The banner that tells the player progress is not being saved, over every scene.
    void PlaceSaveWarning();
    // Whether every write of the run reached the file; logs the loss when not.
    bool ProgressSaved();
    // --record-out: the last level run's record (the level playing now is ended first); false (and
    // logged) when there is none or the file cannot be written.
    bool WriteRecord();
    // False (and logged) when the cue file was refused.
    bool SoundsLoaded();
    GameManager* LevelController() const;

    std::unique_ptr<eng::Engine> engine_;
    eng::Renderer* renderer_ = nullptr;
};

}  // namespace ps
