#include <sys/wait.h>

#include <cstdio>

#include "field_fixture.h"
#include "game/register_all.h"
#include "platform/render/sprite_renderer.h"
#include "rules/colours.h"
#include "snapshot_check.h"

namespace ps {
namespace {

TEST_F(FieldTest, TheFolderCheckGivesOneLinePerProblemInWaveOrder) {
    ContentCatalog catalog(*content);
    author::FolderCheck good = author::CheckSnapshotFolder(FIELD_TEST_SNAPSHOTS_DIR "/good", catalog);
    EXPECT_EQ(good.files, 2);
    EXPECT_TRUE(good.problems.empty()) << good.problems.front().Text();

    author::FolderCheck bad = author::CheckSnapshotFolder(FIELD_TEST_SNAPSHOTS_DIR "/bad", catalog);
    EXPECT_EQ(bad.files, 3);
    std::vector<std::string> lines;
    for (const SnapshotProblem& p : bad.problems)
        lines.push_back(p.Text());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"savefile1.xml: CubeInfo 2: no template 'Prefabs/Dragon'",
                                        "savefile2.xml: line 4: not well-formed XML: Start-end tags mismatch",
                                        "savefile10.xml: CubeInfo 1/tag: unknown tag 'Treasure'"}));
}

struct ToolRun {
    int status;
    std::string out;
};

ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string(AUTHOR_TOOL) + " " + arguments + " 2>/dev/null";
    ToolRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.out.append(buffer, n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(AuthorTool, SnapshotCheckPrintsProblemsAndFailsOnlyWhenThereAreSome) {
    ToolRun good = RunTool("snapshot --check " FIELD_TEST_SNAPSHOTS_DIR "/good");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "");
    ToolRun bad = RunTool("snapshot --check " FIELD_TEST_SNAPSHOTS_DIR "/bad");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out,
              "savefile1.xml: CubeInfo 2: no template 'Prefabs/Dragon'\n"
              "savefile2.xml: line 4: not well-formed XML: Start-end tags mismatch\n"
              "savefile10.xml: CubeInfo 1/tag: unknown tag 'Treasure'\n");
    EXPECT_EQ(RunTool("snapshot --check /no/such/folder").status, 2);
    EXPECT_EQ(RunTool("snapshot").status, 2);
    EXPECT_EQ(RunTool("nonsense").status, 2);
}

// The game's own templates load with the game's registry, and a wave of them builds.
TEST(GameContent, TheBrickAndCoinTemplatesLoadAndBuildAWave) {
    eng::Paths::Configure({PENTASHOT_SOURCE_CONTENT_DIR, PENTASHOT_BUILD_STREAMING_DIR,
                           std::filesystem::temp_directory_path()});
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    eng::Content content(registry, PENTASHOT_SOURCE_CONTENT_DIR);
    eng::World world(&content);
    eng::GameObject* root = world.CreateObject("Wave");
    BuildingInfo info;
    info.cubeList = {{"RedBlock", {0, 0, 0}, {}, "RedSquare"},
                     {"x", {1, 0, 0}, {}, "BlueSquare"},
                     {"x", {2, 0, 0}, {}, "YellowSquare"},
                     {"x", {3, 0, 0}, {}, "GreenSquare"},
                     {"x", {4, 0, 0}, {}, "Coin"}};
    ASSERT_EQ(BuildSnapshot(info, "game wave", *root, TemplateRule::ByTag, true, "test").created, 5);
    for (int colour = 0; colour < kBrickColourCount; ++colour) {
        eng::GameObject* brick = root->transform().GetChild(colour)->gameObject();
        auto* sprite = brick->GetComponent<eng::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->color, kBrickColours[std::size_t(colour)].drawn) << brick->name;
        EXPECT_EQ(brick->tag, kBrickColours[std::size_t(colour)].tag);
    }
}

}  // namespace
}  // namespace ps
