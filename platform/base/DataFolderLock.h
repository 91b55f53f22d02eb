#pragma once

// One data folder, one client process. Two processes on one folder would upload the
// same queued item twice and delete each other's temporary files, so a process takes
// this lock before it touches the folder and keeps it until it ends. The lock is an
// flock on "<folder>/.lock", which the system lets go when the process dies however
// it dies; the file holds the owner's process id for the message of the next one.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace base {

class DataFolderLock {
 public:
  enum class Outcome {
    Taken,
    HeldElsewhere,  // another process holds it (pid names it when known, else 0)
    Failed,         // the folder or the lock file cannot be made or opened
  };
  struct Result {
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<DataFolderLock> lock;  // only when taken
    pid_t holder = 0;
    std::string message;  // what went wrong, for the user
  };

  // Takes the folder's lock without waiting; the folder is created when missing.
  static Result acquire(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  static constexpr const char* kFileName = ".lock";

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace base
