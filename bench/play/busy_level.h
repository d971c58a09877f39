// The level scene opened on one wave written by a benchmark, with bricks that never break and a floor that
// lands nothing, so that a busy frame stays busy however long it is measured.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "field/snapshot.h"
#include "game/game_app.h"
#include "platform/core/world.h"
#include "play/game_manager.h"
#include "play/gold_check_manager.h"
#include "rules/level_data.h"

namespace ps::bench {

// `dir` receives the wave file and the player's store; one physics step a frame.
inline std::unique_ptr<GameApp> OpenBusyLevel(const std::filesystem::path& dir, const BuildingInfo& wave) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "streaming");
    std::ofstream(dir / "streaming" / "savefile1.xml") << WriteSnapshotXml(wave);
    eng::EngineOptions options;
    options.headless = true;
    options.seed = 1;
    options.frameTime = 0.02f;
    options.dataDir = dir / "data";
    options.streamingDir = dir / "streaming";
    auto app = std::make_unique<GameApp>(options);
    app->engine().world().SetPrintLevel(eng::LogLevel::Error);
    eng::World& world = app->engine().world();
    world.Instantiate("Services/Services", {}, {});
    LevelData& data = *LevelData::Instance(world);
    data.level = 1;
    data.subLevelCount = 1;
    data.levelMoves = 99;
    data.mainLevelMinBlockNum = data.mainLevelMaxBlockNum = 100000;
    world.LoadScene(2);
    app->engine().Step();
    world.FindObjectOfType<GameManager>()->UiModeCloser();
    world.Destroy(world.FindObjectOfType<GoldCheckManager>());
    return app;
}

}  // namespace ps::bench
