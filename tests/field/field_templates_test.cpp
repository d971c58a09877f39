// Every template the level generator can place comes back from a snapshot file, and stays inert while
// the authoring tool builds and saves a wave of it (a world without the play rooms, never stepped).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "field/save_load_system.h"
#include "game/register_all.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "rules/colours.h"
#include "snapshot_check.h"
#include "sound/cues.h"

namespace ps {
namespace {

const std::filesystem::path kContent = PENTASHOT_SOURCE_CONTENT_DIR;

struct Placed {
    const char* name;
    const char* tag;
};
const std::vector<Placed> kFieldTemplates{
    {"BombBlock", "SpecialBlock"}, {"BreakableRock", "Rock"},    {"CoinMultiplierBlock", "Multiplier"},
    {"GoldBlock", "SpecialBlock"}, {"BombDoubler", "Pickup"},    {"SpeedBooster", "Pickup"},
    {"ExtraMarble", "Pickup"},     {"Antagonist", "Hurdle"},     {"Cannon", "Hurdle"},
    {"LeftCannon", "Hurdle"},      {"FallingSpike", "Hurdle"},   {"FallingSpikes", "Hurdle"},
    {"MovingBlocker", "Hurdle"},   {"MovingBlocker2", "Hurdle"},
};

TEST(FieldTemplates, EachIsBuiltInertByTheAuthoringToolAndPassesTheWaveCheck) {
    auto dir = std::filesystem::temp_directory_path() / "pentashot-field-templates";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    eng::Content content(registry, kContent);
    int cues = 0;
    CueListener listener;
    listener.heard = [&](std::string_view, bool) { ++cues; };
    {
        eng::World world(&content);
        world.AddSystem(&listener);
        eng::Paths::Of(world) = {kContent, dir, dir};
        auto* saver = world.CreateObject("SaveLoadSystem")->AddComponent<SaveLoadSystem>();
        eng::GameObject* grid = world.CreateObject("GridManager");
        float x = -3;
        for (const Placed& p : kFieldTemplates) {
            eng::GameObject* copy = world.Instantiate(std::string("Prefabs/") + p.name, {x, 2, 0},
                                                      eng::Quat::identity(), &grid->transform());
            ASSERT_NE(copy, nullptr) << p.name;
            EXPECT_EQ(copy->tag, p.tag) << p.name;
            x += 0.5f;
        }
        // A colour brick, so that the wave can be cleared and the check has nothing else to say.
        ASSERT_NE(world.Instantiate("Prefabs/RedBlock", {x, 2, 0}, eng::Quat::identity(), &grid->transform()),
                  nullptr);
        // Nothing of theirs acted: no projectile, spike pool or effect beside them, no sound.
        EXPECT_EQ(world.roots().size(), 2u);
        EXPECT_EQ(grid->transform().childCount(), int(kFieldTemplates.size()) + 1);
        ASSERT_TRUE(saver->Save(*grid, (dir / "savefile1.xml").string()));
    }
    EXPECT_EQ(cues, 0);

    ContentCatalog catalog(content);
    author::FolderCheck check = author::CheckSnapshotFolder(dir, catalog);
    EXPECT_EQ(check.files, 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front().Text();
    std::string xml = eng::Files::ReadText((dir / "savefile1.xml").string()).value_or("");
    for (const Placed& p : kFieldTemplates)
        EXPECT_NE(xml.find(std::string("<prefabName>") + p.name + "</prefabName>"), std::string::npos)
            << p.name;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ps
