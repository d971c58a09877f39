#include <filesystem>
#include <iostream>

#include "commands.h"
#include "game/register_all.h"
#include "platform/core/content.h"
#include "snapshot_check.h"

namespace ps::author {

int RunSnapshot(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder, contentDir = PENTASHOT_SOURCE_CONTENT_DIR;
    bool check = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--check" && i + 1 < args.size()) {
            check = true;
            folder = args[++i];
        } else if (args[i] == "--content" && i + 1 < args.size()) {
            contentDir = args[++i];
        } else {
            err << "pentashot-author snapshot: unexpected '" << args[i] << "'\n"
                << "usage: pentashot-author snapshot --check DIR [--content DIR]\n";
            return 2;
        }
    }
    if (!check) {
        err << "usage: pentashot-author snapshot --check DIR [--content DIR]\n";
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "pentashot-author snapshot: " << folder.string() << ": not a folder\n";
        return 2;
    }
    eng::ComponentRegistry registry;
    RegisterAllComponents(registry);
    try {
        eng::Content content(registry, contentDir);
        ContentCatalog catalog(content);
        FolderCheck result = CheckSnapshotFolder(folder, catalog);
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
