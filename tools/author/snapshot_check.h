// The check behind `pentashot-author snapshot --check DIR`.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "field/snapshot.h"
#include "field/wave_builder.h"

namespace ps::author {

struct FolderCheck {
    int files = 0;
    std::vector<SnapshotProblem> problems;
};

// Reads every "*.xml" file of `folder`, in wave order ("savefile2.xml" before "savefile10.xml"), and checks
// it as the game's loader would: well-formed, every tag known, every template present and loadable.
// Files are named relative to `folder` in problems.
FolderCheck CheckSnapshotFolder(const std::filesystem::path& folder, TemplateCatalog& catalog);

}  // namespace ps::author
