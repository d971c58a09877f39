/*
 * Runs the snapshot check from the command line. It parses the arguments, opens the content, works
 * out from the level tables how many waves there should be, and hands folder, catalog and count to
 * CheckSnapshotFolder. The exit code is 0 when no problem was found, 1 when there were some, and 2
 * when the arguments, folder, tables or content kept the check from running.
 */
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "game/register_all.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "rules/level_data.h"
#include "rules/level_tables_file.h"
#include "snapshot_check.h"

namespace ps::author {
namespace {

constexpr const char* kTablesFile = "Levels/LevelTables.json";

// The number of waves the level tables number, levels 1 to the last one the wave-count bands reach.
std::optional<long long> WavesOfTables(eng::Content& content, const std::filesystem::path& file,
                                       std::string& error) {
    // The world and its object exist just to hold the component while its fields are loaded; the
    // count is returned by value, so nothing outlives this call.
    eng::World world(&content);
    eng::GameObject* object = world.CreateObject("LevelData");
    object->SetActive(false);  // the tables come from `file`, not from the object's own start
    auto* data = object->AddComponent<LevelData>();
    if (auto problem = LoadFieldsFile(*data, file)) {
        error = *problem;
        return std::nullopt;
    }
    return WavesThrough(LastTableLevel(data->subLevelCountDB), data->subLevelCountDB);
}

}  // namespace

int RunSnapshot(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder, contentDir = PENTASHOT_SOURCE_CONTENT_DIR;
    std::optional<std::filesystem::path> tablesFile;  // default: the content's level tables
    bool withTables = true;
    bool check = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that needs a value but comes last fails this test and ends in the final
        // branch, reported as unexpected. If an option is repeated, the last value wins.
        if (args[i] == "--check" && i + 1 < args.size()) {
            check = true;
            folder = args[++i];
        } else if (args[i] == "--content" && i + 1 < args.size()) {
            contentDir = args[++i];
        } else if (args[i] == "--tables" && i + 1 < args.size()) {
            tablesFile = args[++i];
        } else if (args[i] == "--no-tables") {
            withTables = false;
        } else {
            err << "pentashot-author snapshot: unexpected '" << args[i] << "'\n";
            PrintUsage("snapshot", err);
            return 2;
        }
    }
    if (!check) {
        PrintUsage("snapshot", err);
        return 2;
    }
    std::error_code ec;
    // The error_code overload makes a path that does not exist come back as false instead of
    // throwing, so it gets the same message as a plain file.
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "pentashot-author snapshot: " << folder.string() << ": not a folder\n";
        return 2;
    }
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    try {
        eng::Content content(registry, contentDir);
        ContentCatalog catalog(content);
        // Left empty by --no-tables, which turns off the search for missing waves while the files
        // present are still checked.
        std::optional<long long> tableWaves;
        if (withTables) {
            std::string error;
            // The default path is joined only now, after parsing, so it follows --content wherever
            // that stood among the arguments. A --tables path is used as given, not taken relative
            // to the content folder.
            tableWaves = WavesOfTables(content, tablesFile.value_or(contentDir / kTablesFile), error);
            if (!tableWaves) {
                err << "pentashot-author snapshot: " << error << "\n";
                return 2;
            }
        }
        FolderCheck result = CheckSnapshotFolder(folder, catalog, tableWaves);
        // Problems go to out and the summary to err, so redirected output holds just the problem
        // lines.
        for (const SnapshotProblem& p : result.problems)
            out << p.Text() << "\n";
        err << "checked " << result.files << " snapshot files in " << folder.string() << ": "
            << result.problems.size() << (result.problems.size() == 1 ? " problem\n" : " problems\n");
        return result.problems.empty() ? 0 : 1;
    } catch (const eng::ContentError& e) {
        err << "pentashot-author snapshot: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace ps::author
