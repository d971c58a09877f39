// Which content a run was played on: a hash of every file of the content folder and of the wave files,
// so that a record is replayed only where the same levels are shipped; and the id of this build.
#pragma once

#include <filesystem>
#include <string>

namespace ps {

// 32 hex digits over the files' paths (relative, in order) and bytes; a folder that cannot be read hashes
// as empty, so the version then differs from any build's.
std::string ContentVersion(const std::filesystem::path& content, const std::filesystem::path& waves);
// The version and commit this program was configured from.
const char* BuildId();

}  // namespace ps
