/*
 * Presses the on-screen save and load buttons of a running headless game and checks the file and
 * the layout they leave behind. The game runs inside a temporary working folder, so the save file
 * lands there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "field/save_load_system.h"
#include "game/game_app.h"
#include "platform/core/files.h"
#include "platform/ui/debug_gui.h"
#include "rules/level_data.h"

namespace ps {
namespace {

// The two buttons in the headless game: their files are named after LevelData.level and land in the
// working folder.
TEST(SaveLoadSystemButtons, SaveStateAndLoadStateWriteAndReadTheLevelsFile) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pentashot-buttons-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The working folder belongs to the whole process, so the old one is kept to be put back.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        eng::EngineOptions options;
        options.headless = true;
        options.dataDir = folder / "data";
        options.streamingDir = folder;
        GameApp app(options);
        eng::Engine& engine = app.engine();
        eng::World& world = engine.world();
        world.CreateObject("Level Data")->AddComponent<LevelData>()->level = 5;
        eng::GameObject* layout = world.CreateObject("Layout");
        world.Instantiate("Prefabs/RedBlock", {1, 2, 0}, {}, &layout->transform());
        world.Instantiate("Prefabs/Coin1", {0, 3, 0}, {}, &layout->transform());
        auto* system = world.CreateObject("Save Load")->AddComponent<SaveLoadSystem>();
        system->CubeContainer = layout;
        engine.Step();

        // Presses in the middle of a rectangle and steps between press and release, so the buttons
        // see both.
        auto click = [&](const eng::Rect& r) {
            engine.PressAt({r.x + r.width / 2, r.y + r.height / 2});
            engine.Step();
            engine.Release();
            engine.Step();
            engine.Step();
        };
        // The rectangles here and below must match where the system draws its buttons.
        click(eng::ui::DebugGui::TopLeft(30, 60, 150, 30));
        ASSERT_TRUE(std::filesystem::exists(folder / "savefile5.xml"));
        EXPECT_EQ(ReadSnapshotXml(*eng::Files::ReadText(folder / "savefile5.xml"), "savefile5.xml").info,
                  BuildingInfo(*layout));

        click(eng::ui::DebugGui::TopLeft(30, 90, 150, 30));
        // Loading adds to the layout without clearing it: 2 + 2 = 4.
        EXPECT_EQ(layout->transform().childCount(), 4) << "the saved two loaded again beside them";
    }
    // The app is gone by now; the process leaves the folder before it is deleted.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ps
