/*
 * Tests the check of a folder of wave files at two levels: by calling CheckSnapshotFolder
 * directly, and by running the author tool as a child process and reading its output and exit
 * status. Between them, PlanWave is called on a record in memory to see how long names are
 * shortened in problem lines. The last test leaves the fixture aside and builds a wave from the
 * game's own templates with the game's registry. The tool test writes its own tables file and
 * removes it at the end.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "field_fixture.h"
#include "game/register_all.h"
#include "platform/render/sprite_renderer.h"
#include "rules/colours.h"
#include "snapshot_check.h"

namespace ps {
namespace {

// Waves the level tables number with no file, a wave with nothing to clear, and a name that is no regular
// file (a FIFO would block the reader for ever).
TEST_F(FieldTest, TheFolderCheckFindsMissingWavesWavesWithoutABrickAndFilesThatAreNot) {
    std::filesystem::path folder = temp / "waves";
    std::filesystem::create_directories(folder);
    const std::filesystem::path good = FIELD_TEST_SNAPSHOTS_DIR "/good/savefile1.xml";
    std::filesystem::copy_file(good, folder / "savefile1.xml");
    // With good files at 1 and 7 only, waves 3 and 5 are gaps between files, while 8 to 10 lie
    // after the last file.
    std::filesystem::copy_file(good, folder / "savefile7.xml");
    BuildingInfo coinsOnly;
    coinsOnly.cubeList = {{"Coin1", {0, 1, 0}, {}, "Coin"}};
    ASSERT_TRUE(eng::Files::WriteText(folder / "savefile2.xml", WriteSnapshotXml(coinsOnly)));
    ASSERT_TRUE(eng::Files::WriteText(folder / "savefile6.xml", WriteSnapshotXml(BuildingInfo{})));
    ASSERT_EQ(::mkfifo((folder / "savefile4.xml").c_str(), 0600), 0);

    ContentCatalog catalog(*content);
    // The last argument is the highest wave number the tables call for.
    author::FolderCheck check = author::CheckSnapshotFolder(folder, catalog, 10);
    std::vector<std::string> lines;
    for (const SnapshotProblem& p : check.problems)
        lines.push_back(p.Text());
    // Problems within files come first in wave order, then the missing waves. Each gap gets its
    // own line, but the run after the last file, 8 to 10, is folded into one. Wave 4 is not called
    // missing, since something of that name exists.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "savefile2.xml: no brick: the wave could never be cleared",
                         "savefile4.xml: not a regular file",
                         "savefile6.xml: no brick: the wave could never be cleared",
                         "savefile3.xml: missing: the level tables number this wave",
                         "savefile5.xml: missing: the level tables number this wave",
                         "savefile8.xml: missing, and every wave file up to savefile10.xml: the level "
                         "tables number them"}));
    // With a single wave required and savefile1.xml present, just the three problems of files 2, 4
    // and 6 remain.
    EXPECT_TRUE(author::CheckSnapshotFolder(folder, catalog, 1).problems.size() == 3u)
        << "only the waves of the tables are missing ones";
}

// A record made in memory can carry names of any length; the problem lines show only their start.
TEST_F(FieldTest, ProblemLinesCutLongNamesShort) {
    const std::string huge(1 << 20, 'Q');
    BuildingInfo info;
    // The first entry is wrong twice, by its tag and by its name, which makes four problems from
    // three entries.
    info.cubeList = {{huge, {}, {}, huge}, {"../" + huge, {}, {}, "Gold"}, {huge, {}, {}, "Gold"}};
    ContentCatalog catalog(*content);
    WavePlan plan;
    std::vector<SnapshotProblem> problems = PlanWave(info, "w.xml", TemplateRule::ByTag, true, catalog, plan);
    ASSERT_EQ(problems.size(), 4u);
    // Text is cut after 40 bytes and followed by its full size, here 1 << 20.
    const std::string tag = std::string(40, 'Q') + "... (1048576 bytes)";
    // The cut counts the folder prefix too: "Prefabs/" takes 8 bytes, leaving 32 of the name, and
    // the full size is 1048576 + 8. Likewise "../" leaves room for 37 below, with a size of
    // 1048576 + 3.
    const std::string path = "Prefabs/" + std::string(32, 'Q') + "... (1048584 bytes)";
    EXPECT_EQ(problems[0].Text(), "w.xml: CubeInfo 1/tag: unknown tag '" + tag + "'");
    EXPECT_EQ(problems[1].Text(), "w.xml: CubeInfo 1: no template '" + path + "'");
    EXPECT_EQ(problems[2].Text(), "w.xml: CubeInfo 2/prefabName: '../" + std::string(37, 'Q') +
                                      "... (1048579 bytes)' is not a template name");
    EXPECT_EQ(problems[3].Text(), "w.xml: CubeInfo 3: no template '" + path + "'");
}

// Without a number of waves no file is reported missing, though the bad folder has nothing between
// 2 and 10. Files are ordered by number: plain text order would put savefile10.xml before
// savefile2.xml.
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

// What a finished tool run left: its exit code, or -1 if it could not be started or did not exit
// normally, and its standard output.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool through the shell and collects standard output; error output is dropped. The shell
// splits the arguments at spaces, so a path passed here must not contain any.
ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string(AUTHOR_TOOL) + " " + arguments + " 2>/dev/null";
    ToolRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    // Reads until fread returns 0, before the pipe is closed, so that the tool can finish writing.
    // Closing early could end it with a broken pipe and spoil the status.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.out.append(buffer, n);
    int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code, so the code has to be extracted, and only
    // after a normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The exit status separates three outcomes: 0 for no problems, 1 for problems found, and 2 when
// the check could not be run, as with a missing folder, unreadable tables or a wrong command.
TEST(AuthorTool, SnapshotCheckPrintsProblemsAndFailsOnlyWhenThereAreSome) {
    ToolRun good = RunTool("snapshot --no-tables --check " FIELD_TEST_SNAPSHOTS_DIR "/good");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "");
    ToolRun bad = RunTool("snapshot --no-tables --check " FIELD_TEST_SNAPSHOTS_DIR "/bad");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out,
              "savefile1.xml: CubeInfo 2: no template 'Prefabs/Dragon'\n"
              "savefile2.xml: line 4: not well-formed XML: Start-end tags mismatch\n"
              "savefile10.xml: CubeInfo 1/tag: unknown tag 'Treasure'\n");
    EXPECT_EQ(RunTool("snapshot --check /no/such/folder").status, 2);

    // The level tables say which waves there must be.
    std::filesystem::path tables =
        std::filesystem::temp_directory_path() / ("pentashot-tables-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the tool opens it. Levels 1 to 3 with one sublevel each call for three waves, and the
    // good folder lacks the third.
    std::ofstream(tables) << R"({"format": 1, "LevelData": {"subLevelCountDB": )"
                          << R"([{"minLevel": 1, "maxLevel": 3, "sublevel": 1}]}})";
    ToolRun short_ =
        RunTool("snapshot --check " FIELD_TEST_SNAPSHOTS_DIR "/good --tables " + tables.string());
    EXPECT_EQ(short_.status, 1);
    EXPECT_EQ(short_.out, "savefile3.xml: missing: the level tables number this wave\n");
    // Replaces the tables with broken JSON, which must count as a failed run and not as a problem
    // in the waves.
    std::ofstream(tables) << "{";
    EXPECT_EQ(
        RunTool("snapshot --check " FIELD_TEST_SNAPSHOTS_DIR "/good --tables " + tables.string()).status, 2);
    std::filesystem::remove(tables);
    EXPECT_EQ(RunTool("snapshot").status, 2);
    EXPECT_EQ(RunTool("nonsense").status, 2);
}

// The game's own templates load with the game's registry, and a wave of them builds.
TEST(GameContent, TheBrickAndCoinTemplatesLoadAndBuildAWave) {
    // Locals are destroyed in reverse order: the world goes first, then the content it was given a
    // pointer to, then the registry.
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    eng::Content content(registry, PENTASHOT_SOURCE_CONTENT_DIR);
    eng::World world(&content);
    eng::Paths::Of(world) = {PENTASHOT_SOURCE_CONTENT_DIR, PENTASHOT_BUILD_STREAMING_DIR,
                             std::filesystem::temp_directory_path()};
    eng::GameObject* root = world.CreateObject("Wave");
    BuildingInfo info;
    info.cubeList = {{"RedBlock", {0, 0, 0}, {}, "RedSquare"},
                     {"x", {1, 0, 0}, {}, "BlueSquare"},
                     {"x", {2, 0, 0}, {}, "YellowSquare"},
                     {"x", {3, 0, 0}, {}, "GreenSquare"},
                     {"x", {4, 0, 0}, {}, "Coin"}};
    // Four entries are named "x", which is no template name they could rely on, so five created
    // objects show that their tags chose the templates.
    ASSERT_EQ(BuildSnapshot(info, "game wave", *root, TemplateRule::ByTag, true, "test").created, 5);
    // The index serves both as child number and as position in kBrickColours, so the entries above
    // must keep the order of that table. The coin stands last to stay out of the way of the
    // bricks.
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
