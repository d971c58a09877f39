/*
 * Turns the text layouts into wave snapshot files. RunWaves reads the flags, then BuildWaves sets
 * up a world of its own with the level tables, the grid builder and the saver. For one wave after
 * another it seeds the random generator, picks a layout, has the builder fill a single shared grid
 * object, saves that object and empties it again. The exit code is 2 for bad arguments, 1 for a
 * failed build and 0 once files are written.
 */
#include <charconv>
#include <filesystem>
#include <ostream>

#include "commands.h"

#include "authoring/grid_manager.h"
#include "field/save_load_system.h"
#include "game/register_all.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/sprite.h"
#include "random_level_generator.h"
#include "rules/level_data.h"
#include "rules/wave_files.h"

namespace ps::author {
namespace {
int BuildWaves(const std::filesystem::path& contentDir, const std::filesystem::path& outDir,
               std::uint64_t seed, std::ostream& out, std::ostream& err);
}  // namespace

int RunWaves(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::filesystem::path outDir;  // required: --out DIR or --shipped
    std::filesystem::path contentDir = PENTASHOT_SOURCE_CONTENT_DIR;
    std::uint64_t seed = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // This flag takes no value, so it is handled before the check that a value follows. If
        // --out is given as well, the later of the two wins.
        if (a == "--shipped") {
            outDir = ShippedWavesFolder();
            continue;
        }
        if (i + 1 >= args.size()) {
            PrintUsage("waves", err);
            return 2;
        }
        const std::string& v = args[++i];
        if (a == "--out") {
            outDir = v;
        } else if (a == "--content") {
            contentDir = v;
        } else if (a == "--seed") {
            // from_chars stops at the first character it cannot use, so the end is compared too:
            // "12x" reads as 12 but is refused. A minus sign or a number too large for 64 bits is
            // reported through ec.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (ec != std::errc() || end != v.data() + v.size()) {
                err << "waves: --seed needs a whole number\n";
                PrintUsage("waves", err);
                return 2;
            }
        } else {
            err << "waves: unknown flag " << a << "\n";
            PrintUsage("waves", err);
            return 2;
        }
    }

    // An empty string given to --out ends up here as well.
    if (outDir.empty()) {
        err << "waves: say where the waves go: --out DIR, or --shipped for the build's own folder\n";
        PrintUsage("waves", err);
        return 2;
    }
    try {
        return BuildWaves(contentDir, outDir, seed, out, err);
    } catch (const std::exception& e) {
        // Content errors name the file and the place.
        err << "waves: " << e.what() << "\n";
        return 1;
    }
}

namespace {
int BuildWaves(const std::filesystem::path& contentDir, const std::filesystem::path& outDir,
               std::uint64_t seed, std::ostream& out, std::ostream& err) {
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    eng::Content content(registry, contentDir);
    // The world is given a pointer to content, so content is declared first and destroyed after
    // it.
    eng::World world(&content);
    eng::SpriteLibrary::Of(world).LoadDirectory(contentDir / "Sprites");
    eng::Paths::Of(world) = {contentDir, outDir, std::filesystem::temp_directory_path()};
    world.SetPrintLevel(eng::LogLevel::Warning);

    auto* tablesObject = world.CreateObject("LevelData");
    auto* tables = tablesObject->AddComponent<LevelData>();
    auto* saver = world.CreateObject("SaveLoadSystem")->AddComponent<SaveLoadSystem>();

    // The grid builder of the authoring scene, driven by hand rather than on creation.
    eng::GameObject* gridObject = world.CreateObject("GridManager");
    gridObject->transform().SetPosition({0, 3.2f, 0});
    // The object stays inactive until buildOnCreate, block and the layout list are set, so
    // activation meets the finished settings.
    gridObject->SetActive(false);
    auto* grid = gridObject->AddComponent<GridManager>();
    grid->buildOnCreate = false;
    grid->block = &content.Template("Prefabs/RedBlock");
    // Layouts are numbered from 0 without gaps: if layout3.txt is missing, layout4.txt is not
    // picked up. A file's number is thus also its index in textFilePath, which CreateLevel is
    // given below.
    for (int n = 0;; ++n) {
        auto layout = std::filesystem::path("Layouts") / ("layout" + std::to_string(n) + ".txt");
        if (!std::filesystem::exists(contentDir / layout)) break;
        grid->textFilePath.push_back(layout.string());
    }
    gridObject->SetActive(true);
    if (grid->textFilePath.empty()) {
        err << "waves: no layout files in " << (contentDir / "Layouts").string() << "\n";
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    ForgetShippedWavesIfWritten(outDir);
    int written = 0;
    for (int level = 1;; ++level) {
        auto parameters = tables->Resolve(level);
        // The tables end where levels start to cycle through the daily pool.
        if (!parameters || parameters->tableLevel != level) break;
        for (int w = 0; w < parameters->subLevelCount; ++w) {
            int wave = parameters->firstWave + w;
            // Seeding per wave makes a wave's draw depend on the seed and its wave number alone,
            // not on how many waves were built before it.
            eng::Random::InitState(RandomLevelGenerator::WaveSeed(seed, wave));
            // Layout files go from one piece to eight: later map levels draw from the larger ones,
            // daily-challenge levels from the middle.
            int layouts = int(grid->textFilePath.size());
            // With 8 layouts, level 1 gets band 0 and a daily level band 4. The random step can
            // pass the end of the list, hence the std::min on the next line.
            int band = level <= kLastMapLevel ? (level - 1) * layouts / kLastMapLevel : layouts / 2;
            int layout = std::min(layouts - 1, band + eng::Random::Range(0, 2));
            grid->CreateLevel(layout);
            auto file = outDir / SnapshotFileName(wave);
            if (!saver->Save(*gridObject, file.string())) return 1;
            // Bricks left here would be saved again in the next wave's snapshot. The loop relies
            // on immediate destruction to bring childCount down.
            while (gridObject->transform().childCount() > 0)
                world.DestroyImmediate(gridObject->transform().GetChild(0)->gameObject());
            ++written;
        }
    }
    out << "waves: wrote " << written << " snapshot files into " << outDir.string() << "\n";
    return written > 0 ? 0 : 1;
}
}  // namespace

}  // namespace ps::author
