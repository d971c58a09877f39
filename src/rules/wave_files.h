// Wave snapshot file names: wave N is played from "savefile" N ".xml" in the streaming assets folder. The
// game asks for waves by number; only a folder read as a whole (the snapshot check) goes from names back
// to numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ps {

// "savefile" + wave + ".xml".
std::string SnapshotFileName(int wave);
// The wave number of such a name, or nullopt for any other name.
std::optional<int> WaveOfFileName(std::string_view filename);

}  // namespace ps
