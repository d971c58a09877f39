// One game per data folder: two instances writing one store would each overwrite the other's progress
// while both believe it saved. The first takes an exclusive lock on a file in the folder and keeps it for
// its whole run; the operating system drops it when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

class FolderLock {
  public:
    static constexpr const char* kFileName = "pentashot.lock";

    // Takes the folder's lock, making the folder if needed; nullopt with `error` set when another
    // process holds it or the lock file cannot be opened. Never waits.
    static std::optional<FolderLock> Take(const std::filesystem::path& folder, std::string& error);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace eng
