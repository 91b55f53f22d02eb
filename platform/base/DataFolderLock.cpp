/*
 * Claims a folder for one process through a non-blocking flock on a file inside it. acquire()
 * makes the folder, opens the file, locks it and only then writes its process id, so a losing
 * caller reads the holder's id without disturbing it. The returned object owns the descriptor, and
 * the lock lasts as long as that object.
 */
#include "platform/base/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/FileUtil.h"

namespace base {

DataFolderLock::Result DataFolderLock::acquire(const std::filesystem::path& folder) {
  Result result;
  if (!FileUtil::makeDirs(folder)) {
    result.message = "cannot create the data folder " + folder.string();
    return result;
  }
  const std::filesystem::path path = folder / kFileName;
  // No symlink is followed: the lock file must be the folder's own.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    result.message = "cannot open " + path.string() + ": " + std::strerror(errno);
    return result;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because later calls may change errno.
    int err = errno;
    if (err == EWOULDBLOCK) {
      char text[32] = {};
      // Reading one byte less than the buffer keeps a terminating zero for strtol; an empty file
      // gives 0.
      ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
      result.outcome = Outcome::HeldElsewhere;
      result.holder = pid > 0 ? static_cast<pid_t>(pid) : 0;
      result.message = "the client is already running on the data folder " + folder.string() +
                       (pid > 0 ? " (process " + std::to_string(pid) + ")" : "");
    } else {
      result.message = "cannot lock " + path.string() + ": " + std::strerror(err);
    }
    ::close(fd);
    return result;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds all the same; only the next process's message loses the id.
  }
  result.outcome = Outcome::Taken;
  result.lock.reset(new DataFolderLock(fd));
  return result;
}

DataFolderLock::~DataFolderLock() {
  // Closing releases the lock. The file stays, because unlinking it could let two processes lock
  // different files under the same name.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace base
