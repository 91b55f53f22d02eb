/*
 * Wraps the C stream calls and the file utilities behind integer handles and simple results. A
 * handle is the FILE pointer itself cast to an integer, so it is good only in this process and
 * only until file_close. Mind that success is 1 for the folder calls and file_close, but 0 for
 * file_seek and file_remove.
 */
#include "core/FileFunctions.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"

namespace {

std::FILE* fileOf(file_handle handle) {
  return handle == kInvalidFileHandle ? nullptr : reinterpret_cast<std::FILE*>(handle);
}

// The "e" closes the descriptor when the process starts another program, on platforms that know
// this flag.
const char* modeText(int mode) {
  switch (mode) {
    case kFileModeReadWriteNew:
      return "w+be";
    case kFileModeWrite:
      return "we";
    case kFileModeAppend:
      return "ae";
    case kFileModeReadWrite:
      return "r+e";
    case kFileModeWritePlus:
      return "w+e";
    default:
      return "rbe";
  }
}

}  // namespace

std::string documents_dir_path() { return base::Paths::documentsDir().string(); }

int file_mkdirs(const std::string& path) { return base::FileUtil::makeDirs(path) ? 1 : 0; }

int file_remove_dir(const std::string& path) {
  if (path.empty()) return 0;
  // The error code keeps the check from throwing; a missing path is simply not a folder.
  std::error_code ec;
  // Only a real folder: a link to one is not followed.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) return 0;
  return base::FileUtil::removeAll(path) ? 1 : 0;
}

file_handle file_open(const std::string& path, int mode) {
  if (path.empty()) return kInvalidFileHandle;
  std::FILE* f = std::fopen(path.c_str(), modeText(mode));
  return f ? reinterpret_cast<file_handle>(f) : kInvalidFileHandle;
}

bool file_is_valid(file_handle handle) { return handle != kInvalidFileHandle; }

int file_close(file_handle handle) {
  std::FILE* f = fileOf(handle);
  // Closing writes out buffered data, so a 0 can mean lost output. The handle is spent either way
  // and must not be closed again.
  return f && std::fclose(f) == 0 ? 1 : 0;
}

std::size_t file_read(file_handle handle, void* buffer, std::size_t n) {
  std::FILE* f = fileOf(handle);
  if (!f || !buffer || n == 0) return 0;
  return std::fread(buffer, 1, n, f);
}

std::size_t file_write(file_handle handle, const void* data, std::size_t n) {
  std::FILE* f = fileOf(handle);
  if (!f || !data || n == 0) return 0;
  return std::fwrite(data, 1, n, f);
}

int file_seek(file_handle handle, long offset, int whence) {
  std::FILE* f = fileOf(handle);
  return f ? std::fseek(f, offset, whence) : -1;
}

bool file_exists(const std::string& path) { return base::FileUtil::exists(path); }

// On POSIX systems std::remove also deletes an empty folder.
int file_remove(const std::string& path) { return path.empty() ? -1 : std::remove(path.c_str()); }
