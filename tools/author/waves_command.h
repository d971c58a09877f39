#pragma once

#include <string>
#include <vector>

namespace ps {

// `pentashot-author waves [--out DIR] [--seed N] [--content DIR]`: builds every wave of every level of the
// level tables from the layout files with the grid builder and writes "savefile" N ".xml" into DIR.
int RunWavesCommand(const std::vector<std::string>& args);

}  // namespace ps
