/*
 * Follows a wave from saved record to scene objects: a BuildingInfo is written to a numbered wave
 * file, a loader reads it, and the children it puts under a container are compared with the
 * record. Parameterised suites cover which template an entry takes, when coins are left out, and
 * how a bad file is refused as a whole. Other tests cover saving and loading back, loading at
 * scene start, the SaveLoadSystem loader with its own template rule, and building without a file.
 * The tests share the fixture's world, loader, container and temp folder. A wave has to be written
 * before it is loaded, and a log capture has to exist before the call it observes.
 */
#include "field_fixture.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"

namespace ps {
namespace {

// A quaternion holds the half angle: z and w are the sine and cosine of 22.5 degrees. The squares,
// about 0.1464 and 0.8536, add up to 1, so it is a unit rotation and the loader has no length to
// correct.
const eng::Quat kTurned{0, 0, 0.38268343f, 0.9238795f};  // 45 degrees about z

struct TagCase {
    const char* name;
    CubeInfo cube;
    const char* from;  // the template the object comes back from
};

class TemplateByTagTest : public FieldTest, public ::testing::WithParamInterface<TagCase> {};

// The name alone cannot show which template was used, since a saved name may disagree with the
// tag. MarkOf identifies the template instead, and the tag and position are then checked against
// the saved entry.
TEST_P(TemplateByTagTest, ComesBackFromTheTemplateItsTagChooses) {
    const TagCase& c = GetParam();
    BuildingInfo info;
    info.cubeList = {c.cube};
    const SnapshotLoadResult& result = loader->Load(*container, WriteWave(3, info));
    // The message after << is evaluated only when the assertion fails, so front() is not called on
    // the empty problem list of a good load.
    ASSERT_TRUE(result.ok) << result.problems.front().Text();
    ASSERT_EQ(container->transform().childCount(), 1);
    eng::GameObject& object = *container->transform().GetChild(0)->gameObject();
    EXPECT_EQ(MarkOf(object), c.from);
    EXPECT_EQ(object.tag, c.cube.tag) << "the saved tag, not the template's";
    EXPECT_EQ(object.transform().position(), c.cube.position);
}

// The four colour tags and Coin choose the template by themselves: an entry named GreenBlock with
// the tag YellowSquare comes back from YellowBlock, and an empty name does no harm under
// GreenSquare. Gold, Enemy and Hurdle choose nothing, so those entries go by their name, which may
// include a subfolder as in Hazards/Spikes.
INSTANTIATE_TEST_SUITE_P(
    Tags, TemplateByTagTest,
    ::testing::Values(
        TagCase{"Red", {"RedBlock", {1, 2, 0}, {}, "RedSquare"}, "RedBlock"},
        TagCase{"BlueSavedUnderAnyName", {"Whatever(Clone)", {0, 1, 0}, {}, "BlueSquare"}, "BlueBlock"},
        TagCase{"YellowSavedAsGreen", {"GreenBlock", {-3, 0, 0}, {}, "YellowSquare"}, "YellowBlock"},
        TagCase{"GreenSavedAsNothing", {"", {0, -1, 0}, {}, "GreenSquare"}, "GreenBlock"},
        TagCase{"Coin", {"CoinOld", {2, 2, 0}, {}, "Coin"}, "Coin1"},
        TagCase{"GoldPiggyByName", {"GoldPiggy", {0, 0, 0}, {}, "Gold"}, "GoldPiggy"},
        TagCase{"CannonByName", {"Cannon", {4, 4, 0}, {}, "Enemy"}, "Cannon"},
        TagCase{"SubFolderName", {"Hazards/Spikes", {0, 3, 0}, {}, "Enemy"}, "Hazards/Spikes"},
        TagCase{"OtherTagOnABrick", {"RedBlock", {0, 0, 0}, {}, "Hurdle"}, "RedBlock"}),
    [](const auto& p) { return std::string(p.param.name); });

// The container is moved and turned so that world and local placement differ. If the cannon's
// saved (1, 2, 0) were taken as local, the 45 degree turn would make it (-0.707, 2.121) and the
// offset would put it near (9.29, -2.88) instead of (1, 2).
TEST_F(FieldTest, ObjectsAreChildrenInFileOrderKeepingTheirWorldPlacement) {
    container->transform().SetPosition({10, -5, 0});
    container->transform().SetRotation(kTurned);
    BuildingInfo info;
    info.cubeList = {{"Cannon", {1, 2, 0}, kTurned, "Enemy"},
                     {"RedBlock", {-1, 0.5f, 0}, {}, "RedSquare"},
                     {"GoldPiggy", {0, 0, 0}, {}, "Gold"}};
    eng::LogCapture log;
    const SnapshotLoadResult& result = loader->Load(*container, WriteWave(1, info));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.created, 3);
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Log, "Objects loaded from XML file\n"));
    auto children = Children(*container);
    // This has to stop the test on a mismatch, because the loop uses the child index to read
    // cubeList and the lines after it read children[0].
    ASSERT_EQ(children.size(), 3u);
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        const CubeInfo& saved = info.cubeList[i];
        // The position passes through a rotated parent and back, which costs some rounding, hence
        // a tolerance and not an exact comparison.
        eng::Vec3 p = children[i]->transform().position();
        EXPECT_NEAR(p.x, saved.position.x, 1e-5f);
        EXPECT_NEAR(p.y, saved.position.y, 1e-5f);
        eng::Quat q = children[i]->transform().rotation();
        // The dot product of two unit quaternions is 1 or -1 when they describe the same rotation,
        // as q and -q turn an object alike. Taking the absolute value accepts either sign.
        EXPECT_NEAR(std::abs(q.x * saved.rotation.x + q.y * saved.rotation.y + q.z * saved.rotation.z +
                             q.w * saved.rotation.w),
                    1.f, 1e-5f);
    }
    EXPECT_EQ(children[0]->name, "Cannon(Clone)");
    EXPECT_EQ(children[0]->transform().childCount(), 1) << "grandchildren come with the template";
}

// The same wave is loaded twice on top of an existing child: 1 + 1 + 1 gives three children. A
// loader that cleared the container or skipped a wave it had already built would give another
// count.
TEST_F(FieldTest, ALoadAddsToTheContainerAndRemovesNothing) {
    eng::GameObject* earlier = world->CreateObject("Earlier", &container->transform());
    BuildingInfo info;
    info.cubeList = {{"RedBlock", {}, {}, "RedSquare"}};
    int wave = WriteWave(2, info);
    loader->Load(*container, wave);
    loader->Load(*container, wave);
    auto children = Children(*container);
    ASSERT_EQ(children.size(), 3u);
    // The older child keeps the first place, so loaded objects are appended after what is there.
    EXPECT_EQ(children[0], earlier);
}

// A record with no entries is a valid file and not a failure: the load reports ok with nothing
// created.
TEST_F(FieldTest, AnEmptyListCreatesNothing) {
    eng::LogCapture log;
    const SnapshotLoadResult& result = loader->Load(*container, WriteWave(5, BuildingInfo{}));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.created, 0);
    EXPECT_EQ(container->transform().childCount(), 0);
    EXPECT_FALSE(log.ContainsAt(eng::LogLevel::Error, ""));
}

// One combination of stored progress, wave being played and wave file, with the answer to whether
// its coins are built.
struct CoinCase {
    const char* name;
    int frontier;  // stored currentLevel
    int playing;   // the level controller's currentLevel, 0 when the loader is not told one
    int fileWave;  // the wave loaded
    bool coinsBuilt;
};

class CoinRuleTest : public FieldTest, public ::testing::WithParamInterface<CoinCase> {};

// Coins are expected when the wave played, or the file's own number if none is given, is at least
// the stored frontier. With frontier 10, playing 5 gives no coins and playing 10 does; without a
// played wave, file 9 gives none and file 10 does.
TEST_P(CoinRuleTest, CoinsAppearOnlyOnWavesNotPassedBefore) {
    const CoinCase& c = GetParam();
    Progress(c.frontier);
    // Zero in the table stands for no value, which is passed on as an empty optional so that the
    // loader falls back on the file's number.
    std::optional<int> playing = c.playing > 0 ? std::optional(c.playing) : std::nullopt;
    BuildingInfo info;
    info.cubeList = {{"Coin1", {0, 1, 0}, {}, "Coin"},
                     {"RedBlock", {0, 0, 0}, {}, "RedSquare"},
                     {"Coin1", {0, 2, 0}, {}, "Coin"}};
    const SnapshotLoadResult& result = loader->Load(*container, WriteWave(c.fileWave, info), playing);
    ASSERT_TRUE(result.ok);
    // The wave holds one brick and two coins. Skipped coins are counted apart from created
    // objects, so the two counts add up to 3 in either case, and leaving coins out is still a
    // successful load.
    EXPECT_EQ(result.created, c.coinsBuilt ? 3 : 1);
    EXPECT_EQ(result.skippedCoins, c.coinsBuilt ? 0 : 2);
    auto children = Children(*container);
    ASSERT_FALSE(children.empty());
    // The brick sits between the coins in the file. It is child 1 when they are built and child 0
    // when they are not, since a skipped coin leaves no placeholder behind.
    EXPECT_EQ(MarkOf(*children[c.coinsBuilt ? 1 : 0]), "RedBlock");
}

INSTANTIATE_TEST_SUITE_P(Waves, CoinRuleTest,
                         ::testing::Values(CoinCase{"ReplayedWave", 10, 5, 6, false},
                                           CoinCase{"FrontierWave", 10, 10, 11, true},
                                           CoinCase{"PastTheFrontier", 10, 12, 13, true},
                                           CoinCase{"ReplayByItsOwnNumber", 10, 0, 9, false},
                                           CoinCase{"FrontierByItsOwnNumber", 10, 0, 10, true},
                                           CoinCase{"NewWaveByItsOwnNumber", 10, 0, 30, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A round trip through a file: objects are placed by hand, saved, loaded into another container,
// and both the records and the XML text made from them must agree. Names and tags are chosen to
// match, so that picking the template by tag gives back the same one.
TEST_F(FieldTest, ASavedWaveLoadsBackUnchanged) {
    eng::GameObject* layout = world->CreateObject("Layout");
    // An ASSERT may only be used in a function returning void, and here it leaves just the lambda,
    // not the test. Passing nullptr as the name keeps the one the object got when it was
    // instantiated.
    auto place = [&](const char* resource, const char* name, eng::Vec3 p, eng::Quat q, const char* tag) {
        eng::GameObject* o = world->Instantiate(resource, p, q, &layout->transform());
        ASSERT_NE(o, nullptr) << resource;
        if (name != nullptr) o->name = name;
        o->tag = tag;
    };
    place("Prefabs/RedBlock", nullptr, {-1.25f, 3.5f, 0}, {}, "RedSquare");
    // The doubled suffix checks that saving strips each "(Clone)": the record must say BlueBlock,
    // as the last line of this test confirms.
    place("Prefabs/BlueBlock", "BlueBlock(Clone)(Clone)", {0.1f, 0.2f, 0}, kTurned, "BlueSquare");
    place("Prefabs/GoldPiggy", nullptr, {2, 2, 0}, {}, "Gold");
    place("Prefabs/Cannon", nullptr, {-3, 1e-7f, 0}, kTurned, "Enemy");
    place("Prefabs/Coin1", nullptr, {0, 4, 0}, {}, "Coin");

    auto* system = world->CreateObject("Save Load")->AddComponent<SaveLoadSystem>();
    // This is the path where the loader looks for wave 4, so the file saved here is the one that
    // Load(*container, 4) reads.
    std::string path = (temp / "StreamingAssets" / "savefile4.xml").string();
    eng::LogCapture log;
    ASSERT_TRUE(system->Save(*layout, path));
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Log, "Objects saved into XML file\n"));
    std::string saved = *eng::Files::ReadText(path);

    ASSERT_TRUE(loader->Load(*container, 4).ok);
    EXPECT_EQ(BuildingInfo(*container), BuildingInfo(*layout));
    // Comparing the text as well as the records also catches a change in element order or number
    // format.
    EXPECT_EQ(WriteSnapshotXml(BuildingInfo(*container)), saved) << "same elements, same order, same text";
    EXPECT_EQ(BuildingInfo(*layout).cubeList[1].prefabName, "BlueBlock");
}

// A wave file that must be refused, with the problem that the log has to name. The text is a
// std::string because most cases build it with Wave().
struct BrokenWave {
    const char* name;
    std::string text;  // empty: no file at all
    std::string problem;
};

class BrokenWaveTest : public FieldTest, public ::testing::WithParamInterface<BrokenWave> {};

// A bad file must leave the container empty even if entries before the bad one are good. That
// requires the whole wave to be checked before its first object is created: LastEntryBad has three
// good entries ahead of the fourth.
TEST_P(BrokenWaveTest, BuildsNothingAndLogsTheFileAndEntry) {
    const BrokenWave& c = GetParam();
    if (!c.text.empty()) WriteWave(7, c.text);
    std::string path = (temp / "StreamingAssets" / SnapshotFileName(7)).string();
    eng::LogCapture log;
    const SnapshotLoadResult& result = loader->Load(*container, 7);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.created, 0);
    EXPECT_EQ(container->transform().childCount(), 0) << "no half-built wave";
    // The expected text is searched for within the log, so a case may give only the start of a
    // problem, as NotWellFormed does by leaving out the parser's own reason.
    std::string expected = "LevelLoader: " + path + ": " + c.problem;
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, expected)) << expected << "\n"
                                                                << ::testing::PrintToString([&] {
                                                                       // Runs only when the check fails, and lists the
                                                                       // captured lines so that the wrong wording can be
                                                                       // seen.
                                                                       std::vector<std::string> l;
                                                                       for (auto& line : log.lines())
                                                                           l.push_back(line.text);
                                                                       return l;
                                                                   }());
    // After the problems a closing line says that nothing was built, and the success line must not
    // appear.
    EXPECT_TRUE(log.Contains("LevelLoader: " + path + ": no object built"));
    EXPECT_FALSE(log.Contains("Objects loaded from XML file"));
}

// Makes the text with the program's own writer, so the XML is well-formed and only the chosen name
// or tag is wrong.
std::string Wave(std::initializer_list<CubeInfo> cubes) {
    BuildingInfo info;
    info.cubeList = cubes;
    return WriteSnapshotXml(info);
}

// Entries are numbered from 1 in the messages. The bad names carry tags such as Gold and Enemy,
// which leave the choice to the name; under RedSquare the name would not be consulted and the load
// would succeed.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenWaveTest,
    ::testing::Values(
        BrokenWave{"Missing", "", "no such file"},
        BrokenWave{"NotWellFormed", "<BuildingInfo><cubeList>", "line 1: not well-formed XML"},
        BrokenWave{"UnknownTemplate", Wave({{"RedBlock", {}, {}, "RedSquare"}, {"Dragon", {}, {}, "Enemy"}}),
                   "CubeInfo 2: no template 'Prefabs/Dragon'"},
        BrokenWave{"UnknownTag", Wave({{"GoldPiggy", {}, {}, "Treasure"}}),
                   "CubeInfo 1/tag: unknown tag 'Treasure'"},
        BrokenWave{"BrokenTemplate", Wave({{"Broken", {}, {}, "Hurdle"}}),
                   "CubeInfo 1: template 'Prefabs/Broken' cannot be loaded"},
        BrokenWave{"NameClimbsOut", Wave({{"../../project", {}, {}, "Gold"}}),
                   "CubeInfo 1/prefabName: '../../project' is not a template name"},
        BrokenWave{"NoName", Wave({{"", {}, {}, "Gold"}}), "CubeInfo 1/prefabName: no template name"},
        BrokenWave{"LastEntryBad",
                   Wave({{"RedBlock", {}, {}, "RedSquare"},
                         {"Coin1", {}, {}, "Coin"},
                         {"Cannon", {}, {}, "Enemy"},
                         {"Ghost", {}, {}, "Enemy"}}),
                   "CubeInfo 4: no template 'Prefabs/Ghost'"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FieldTest, AWaveWithoutAContainerIsReported) {
    eng::LogCapture log;
    const SnapshotLoadResult& result = loader->Load(nullptr, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, "no container"));
}

// The container and the level reach the loader through component fields here, and the load is set
// off by the scene starting, not by a call to Load.
TEST_F(FieldTest, TheChosenLevelsFirstWaveIsLoadedWhenTheSceneStarts) {
    eng::GameObject* dataObject = world->CreateObject("Level Data");
    // The object is inactive while the component is added and its fields are set, so the component
    // becomes active with its values already in place. The loader object below is handled alike.
    dataObject->SetActive(false);
    auto* data = dataObject->AddComponent<LevelData>();
    data->tablesFile = "";
    data->level = 12;
    dataObject->SetActive(true);
    BuildingInfo info;
    info.cubeList = {{"GreenBlock", {}, {}, "GreenSquare"}, {"GoldPiggy", {}, {}, "Gold"}};
    WriteWave(12, info);

    eng::GameObject* sceneContainer = world->CreateObject("Wave");
    eng::GameObject* loaderObject = world->CreateObject("Scene Loader");
    loaderObject->SetActive(false);
    auto* sceneLoader = loaderObject->AddComponent<LevelLoader>();
    sceneLoader->CubeContainer = sceneContainer;
    loaderObject->SetActive(true);
    EXPECT_EQ(sceneContainer->transform().childCount(), 0) << "loads when it starts";
    // Activation alone builds nothing; the first step starts the component, and that is when wave
    // 12 is read.
    world->Step(0.02f);
    EXPECT_EQ(sceneContainer->transform().childCount(), 2);
    EXPECT_TRUE(sceneLoader->lastLoad().ok);
    EXPECT_NE(sceneLoader->lastLoad().file.find("savefile12.xml"), std::string::npos);
}

// SaveLoadSystem picks templates by name only and uses the tag just for the tint, so BlueBlock
// tagged RedSquare is a red BlueBlock. The level loader would have built a RedBlock.
TEST_F(FieldTest, TheDevelopmentLoaderTakesTemplatesByNameAndTintsByTag) {
    auto* system = world->CreateObject("Save Load")->AddComponent<SaveLoadSystem>();
    std::string path = (temp / "dev.xml").string();
    eng::Files::WriteText(path, Wave({{"BlueBlock", {}, {}, "BlueSquare"},
                                      {"BlueBlock", {}, {}, "RedSquare"},
                                      {"YellowBlock(Clone)", {}, {}, "YellowSquare"},
                                      {"GoldPiggy", {}, {}, "Gold"},
                                      {"Coin1", {}, {}, "Coin"}}));
    // A template name that does not exist fails the whole file under this rule too.
    eng::LogCapture log;
    // The result is kept by value because the variable is assigned again by the second load.
    SnapshotLoadResult result = system->Load(*container, path);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.problems.front().Text(),
              path + ": CubeInfo 3: no template 'Prefabs/YellowBlock(Clone)'");
    EXPECT_EQ(container->transform().childCount(), 0);

    // Overwrites the same path with entry 3 corrected. The name has to match a template exactly,
    // as this loader does not strip "(Clone)" before looking it up.
    eng::Files::WriteText(path, Wave({{"BlueBlock", {}, {}, "BlueSquare"},
                                      {"BlueBlock", {}, {}, "RedSquare"},
                                      {"YellowBlock", {}, {}, "YellowSquare"},
                                      {"GoldPiggy", {}, {}, "Gold"},
                                      {"Coin1", {}, {}, "Coin"}}));
    // Drops the lines of the failed load so that the next check sees only those of the second one.
    log.Clear();
    result = system->Load(*container, path);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Log, "Objects loaded from XML file\n"));
    auto children = Children(*container);
    ASSERT_EQ(children.size(), 5u);
    auto colour = [](eng::GameObject* o) { return o->GetComponent<eng::SpriteRenderer>()->color; };
    EXPECT_EQ(MarkOf(*children[1]), "BlueBlock") << "by name, not by tag";
    EXPECT_EQ(colour(children[0]), (eng::Color{0, 0, 1, 1})) << "blue is pure blue here";
    EXPECT_EQ(colour(children[1]), (eng::Color{1, 0, 0, 1}));
    // The green and blue parts are 235/255 and 4/255.
    EXPECT_EQ(colour(children[2]), (eng::Color{1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_EQ(colour(children[3]), (eng::Color{0.9f, 0.7f, 0.1f, 1})) << "other tags keep their colour";
    EXPECT_EQ(MarkOf(*children[4]), "Coin1");
}

// Building straight from a record returns the number of objects made, or -1 on failure. Reading
// the container back gives an equal record, so the suffix of instantiated names does not end up in
// it.
TEST_F(FieldTest, ReloadInfoBuildsARecordWithoutAFile) {
    BuildingInfo info;
    info.cubeList = {{"GreenBlock", {1, 1, 0}, {}, "GreenSquare"}, {"Cannon", {2, 2, 0}, {}, "Enemy"}};
    EXPECT_EQ(info.ReloadInfo(*container), 2);
    EXPECT_EQ(BuildingInfo(*container), info);
    info.cubeList.push_back({"Nowhere", {}, {}, "Enemy"});
    eng::LogCapture log;
    EXPECT_EQ(info.ReloadInfo(*container), -1);
    // Still two and not four: the unknown third entry stops the two good ones from being built
    // again.
    EXPECT_EQ(container->transform().childCount(), 2);
}

// A folder already holds the file's name, so the write must fail. Save has to return false, log an
// error and leave out its success line.
TEST_F(FieldTest, ASaveThatCannotBeWrittenIsReported) {
    auto* system = world->CreateObject("Save Load")->AddComponent<SaveLoadSystem>();
    std::filesystem::create_directories(temp / "occupied.xml");  // a folder where the file should go
    eng::LogCapture log;
    EXPECT_FALSE(system->Save(*container, (temp / "occupied.xml").string()));
    EXPECT_TRUE(log.ContainsAt(eng::LogLevel::Error, "cannot be written"));
    EXPECT_FALSE(log.Contains("Objects saved into XML file"));
}

}  // namespace
}  // namespace ps
