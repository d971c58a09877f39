// The check behind `pentashot-author snapshot --check DIR`.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <vector>

#include "field/snapshot.h"
#include "field/wave_builder.h"

namespace ps::author {

struct FolderCheck {
    int files = 0;
    std::vector<SnapshotProblem> problems;
};

// Reads every "*.xml" file of `folder`, in wave order ("savefile2.xml" before "savefile10.xml"), and checks
// it as the game's loader would: a regular file within the size limit, well-formed, every tag known, every
// template present and loadable, and at least one brick to clear. With `tableWaves` (the number of waves
// the level tables number), every wave file from 1 to it that is missing is reported too, a run of
// missing files in one line. Files are named relative to `folder` in problems.
FolderCheck CheckSnapshotFolder(const std::filesystem::path& folder, TemplateCatalog& catalog,
                                std::optional<long long> tableWaves = std::nullopt);

}  // namespace ps::author
