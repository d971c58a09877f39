/*
 * Builds wave snapshot files from the generator's band table without starting the game.
 * RunGenerate turns the arguments into Options; Generate then sets up a small world with the level
 * tables, the generator, the saver and a grid, validates the tables, and only then touches the
 * output folder. Writing is followed by the optional depfile and, with --check, by a second look
 * at the files on disk. The order matters: a table problem has to end the run while the old waves
 * are still in place.
 */
#include <charconv>
#include <filesystem>
#include <map>
#include <ostream>

#include "authoring/grid_manager.h"
#include "commands.h"
#include "field/save_load_system.h"
#include "game/register_all.h"
#include "generator_check.h"
#include "platform/core/content.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "random_level_generator.h"
#include "rules/level_data.h"
#include "rules/level_tables_file.h"
#include "snapshot_check.h"

namespace ps::author {
namespace {

// Relative to the content folder, so --content switches the band table together with the layouts
// and sprites.
constexpr const char* kGeneratorFile = "Levels/LevelGenerator.json";

struct Options {
    std::filesystem::path outDir;  // required: --out DIR or --shipped
    std::filesystem::path contentDir = PENTASHOT_SOURCE_CONTENT_DIR;
    std::uint64_t seed = 1;
    // 0 stands for every level of the band table; the parser accepts only numbers above it.
    int level = 0;
    bool check = false;
    bool clean = false;
    // Empty means that no depfile is written.
    std::filesystem::path depfile;
};

// Wave files left from an earlier run with more waves would be checked, and played, as if they were new.
void RemoveOldWaves(const std::filesystem::path& folder) {
    // A missing folder gives an empty iteration rather than an exception. Only names of the form
    // savefile*.xml directly in the folder go; the stamp and other files stay.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("savefile") && name.ends_with(".xml")) std::filesystem::remove(entry.path(), ec);
    }
}

// Returns 0 when the waves were written and, with --check, nothing was found wrong; otherwise 1.
// Problems and results go to out, reasons for failure and the closing tally to err.
int Generate(const Options& o, std::ostream& out, std::ostream& err) {
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    registry.Add<RandomLevelGenerator>();
    eng::Content content(registry, o.contentDir);
    eng::World world(&content);
    eng::SpriteLibrary::Of(world).LoadDirectory(o.contentDir / "Sprites");
    eng::Paths::Of(world) = {o.contentDir, o.outDir, std::filesystem::temp_directory_path()};
    world.SetPrintLevel(eng::LogLevel::Warning);

    auto* tables = world.CreateObject("LevelData")->AddComponent<LevelData>();
    auto* generator = world.CreateObject("RandomLevelGenerator")->AddComponent<RandomLevelGenerator>();
    // Loaded before the grid is set up, because the special bricks' template names are read from
    // the generator's fields further down.
    if (auto error = LoadFieldsFile(*generator, o.contentDir / kGeneratorFile)) {
        err << "generate: " << *error << "\n";
        return 1;
    }

    auto* saver = world.CreateObject("GameManager")->AddComponent<SaveLoadSystem>();
    eng::GameObject* gridObject = world.CreateObject("GridManager");
    gridObject->transform().SetPosition({0, 3.2f, 0});
    // The grid stays inactive until its brick templates and layout list are filled in, so that
    // whatever activation starts finds them complete.
    gridObject->SetActive(false);
    auto* grid = gridObject->AddComponent<GridManager>();
    grid->buildOnCreate = false;
    grid->block = &content.Template("Prefabs/RedBlock");
    // A special brick without its template is left out (and, with --check, reported as a problem).
    for (auto [name, slot] : {std::pair{&generator->goldBlockPrefab, &grid->goldBlockGO},
                              std::pair{&generator->bombBlockPrefab, &grid->bombBlockGO},
                              std::pair{&generator->coinMultiBlockPrefab, &grid->coinMultiBlockGO}}) {
        std::string path = RandomLevelGenerator::Resource(*name);
        if (content.TemplateExists(path)) *slot = &content.Template(path);
    }
    // Numbers must run from 0 without a gap, since the first missing file ends the list: with
    // layout0, layout1 and layout3 present, only two are taken. An entry's index in the list
    // therefore equals its file number.
    for (int n = 0;; ++n) {
        auto layout = std::filesystem::path("Layouts") / ("layout" + std::to_string(n) + ".txt");
        if (!std::filesystem::exists(o.contentDir / layout)) break;
        grid->textFilePath.push_back(layout.string());
    }
    gridObject->SetActive(true);

    // Bands and coin patterns are checked on every run, against the number of layouts just found.
    // The template check is added only by --check; without it a missing template merely leaves its
    // bricks out.
    std::vector<std::string> problems =
        CheckBands(*generator, tables->tables(), int(grid->textFilePath.size()));
    std::vector<std::string> coinProblems = CheckCoinPatterns(*generator);
    problems.insert(problems.end(), coinProblems.begin(), coinProblems.end());
    if (o.check) {
        std::vector<std::string> missing = CheckBandTemplates(
            *generator, [&](const std::string& path) { return content.TemplateExists(path); });
        problems.insert(problems.end(), missing.begin(), missing.end());
    }
    for (const std::string& p : problems)
        out << p << "\n";
    if (!problems.empty()) {
        err << "generate: " << problems.size() << " problems in the tables; nothing written\n";
        return 1;
    }

    // The folder is created first because the stamp helper can only recognise one that exists. The
    // stamp goes before any wave is removed or written, so a run that breaks off halfway still
    // makes the next build write the shipped waves again.
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    ForgetShippedWavesIfWritten(o.outDir);
    if (o.clean) RemoveOldWaves(o.outDir);
    generator->Bind(*grid, *saver, content, tables->tables(), o.seed);
    std::vector<std::filesystem::path> written;
    if (o.level > 0) {
        generator->level = o.level;
        written = generator->RandomLevel(o.level, o.outDir);
        // An empty list counts as failure here, so a level outside the bands does not pass as a
        // successful run.
        if (written.empty()) {
            err << "generate: no band holds level " << o.level << "\n";
            return 1;
        }
    } else {
        written = generator->GenerateAutoLevels(o.outDir);
    }
    out << "generate: wrote " << written.size() << " snapshot files into " << o.outDir.string() << "\n";
    for (const auto& [kind, count] : generator->skippedKinds())
        out << "generate: left out " << count << " x " << kind << ": no template\n";

    // Written after the waves, so a run that failed to generate leaves no new depfile behind. The
    // target is the stamp's name in the output folder.
    if (!o.depfile.empty() && !WriteWaveDepfile(o.depfile, o.outDir / "waves.stamp", o.contentDir)) {
        err << "generate: " << o.depfile.string() << ": cannot be written\n";
        return 1;
    }
    if (!o.check) return 0;
    int bad = 0;
    float tile = grid->TileSize();
    std::map<std::string, bool> stopsByTemplate;
    // Remembers the answer per template, as the same few occur in many waves: try_emplace reports
    // fresh only on the first request, and only then is the template examined.
    auto stops = [&](const std::string& prefab) {
        auto [it, fresh] = stopsByTemplate.try_emplace(prefab, false);
        if (fresh) it->second = TemplateStopsMarbles(content, prefab);
        return it->second;
    };
    for (const std::filesystem::path& file : written) {
        auto text = eng::Files::ReadText(file);
        SnapshotReadResult read = ReadSnapshotXml(text ? *text : "", file.filename().string());
        // Judges only files that could be read and parsed; the others are left to the folder check
        // below.
        if (read.ok() && !HasReachableBrick(read.info, tile, stops)) {
            out << file.filename().string() << ": no brick that a marble path can reach\n";
            ++bad;
        }
    }
    ContentCatalog catalog(content);
    // Covers the whole folder, not just the files written now, so waves left from an earlier run
    // count as well unless --clean removed them. Two unreachable waves and three problems found
    // here make bad 5 and the exit status 1.
    FolderCheck snapshots = CheckSnapshotFolder(o.outDir, catalog);
    for (const SnapshotProblem& p : snapshots.problems)
        out << p.Text() << "\n";
    bad += int(snapshots.problems.size());
    err << "generate --check: " << problems.size() << " table problems, " << snapshots.files
        << " snapshot files checked, " << bad << " wave problems\n";
    return bad == 0 ? 0 : 1;
}

}  // namespace

// Flags without a value are handled first; whatever is left takes the next word as its value. When
// an option is repeated the last one wins, and since --out and --shipped set the same field, the
// later of the two decides.
int RunGenerate(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--check" || a == "--clean") {
            (a == "--check" ? o.check : o.clean) = true;
            continue;
        }
        if (a == "--shipped") {
            o.outDir = ShippedWavesFolder();
            continue;
        }
        // Reached by an option that is the last word and so has no value to take.
        if (i + 1 >= args.size()) {
            PrintUsage("generate", err);
            return 2;
        }
        const std::string& v = args[++i];
        // The whole word must be a number: "12x" stops at the x and is refused, as are an empty
        // word, a value too large for the field and, for the unsigned seed, a minus sign.
        auto number = [&](auto& into) {
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), into);
            return ec == std::errc() && end == v.data() + v.size();
        };
        bool ok = true;
        if (a == "--out")
            o.outDir = v;
        else if (a == "--content")
            o.contentDir = v;
        else if (a == "--depfile")
            o.depfile = v;
        else if (a == "--seed")
            ok = number(o.seed);
        else if (a == "--level")
            ok = number(o.level) && o.level > 0;
        else
            ok = false;
        if (!ok) {
            err << "generate: bad argument " << a << " " << v << "\n";
            PrintUsage("generate", err);
            return 2;
        }
    }
    // There is no default folder, so a run cannot overwrite the shipped waves without being told
    // to.
    if (o.outDir.empty()) {
        err << "generate: say where the waves go: --out DIR, or --shipped for the build's own folder\n";
        PrintUsage("generate", err);
        return 2;
    }
    // A standard exception from setup or generation becomes a message and exit status 1, which
    // keeps 2 for wrong usage.
    try {
        return Generate(o, out, err);
    } catch (const std::exception& e) {
        err << "generate: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ps::author
