/*
 * Holds a folder for one process through an flock on a file inside it. Take passes the open
 * descriptor to the FolderLock it returns, a move leaves -1 in the source, and closing the
 * descriptor drops the lock while the file stays on disk.
 */
#include "platform/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace eng {

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    // The lock belongs to the open file, so without O_CLOEXEC a program started by the game could
    // inherit it and keep the folder locked.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept at once, because close may change errno.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "another PentaShot is already running on the data folder " + folder.string()
                    : "cannot lock " + file.string() + ": " + std::strerror(why);
        return std::nullopt;
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
