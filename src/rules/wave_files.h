// Wave snapshot file names: wave N is played from "/savefile" N ".xml" in the streaming assets folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ps {

// "/savefile" + wave + ".xml".
std::string SnapshotFileName(int wave);
// The wave number of such a name (with or without the leading "/"), or nullopt for any other name.
std::optional<int> WaveOfFileName(std::string_view filename);

}  // namespace ps
