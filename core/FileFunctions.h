#pragma once

// Plain file functions used by the caches, the upload queue, the usage log and the
// drafts and flag files of the screens. Paths are UTF-8 text; an empty text is "no
// path". They take no lock and keep no state but the documents folder path.

#include <cstddef>
#include <cstdint>
#include <string>

// A file handle as the callers keep it: kInvalidFileHandle (-1) when opening failed.
using file_handle = std::intptr_t;
inline constexpr file_handle kInvalidFileHandle = -1;

// Open modes of file_open.
enum : int {
  kFileModeReadWriteNew = 0,  // "w+b"
  kFileModeRead = 1,          // "rb" (also any unknown mode)
  kFileModeWrite = 2,         // "w"
  kFileModeAppend = 3,        // "a"
  kFileModeReadWrite = 4,     // "r+"
  kFileModeWritePlus = 5,     // "w+"
};

// The documents folder (see base::Paths); the same text for every caller until the
// data folder is moved.
std::string documents_dir_path();
// Creates the folder with all missing parents: 1 on success, else 0.
int file_mkdirs(const std::string& path);
// 1 when the path is a folder and it was removed with its contents; else 0 (no path,
// a missing path, a plain file or a failure).
int file_remove_dir(const std::string& path);
file_handle file_open(const std::string& path, int mode);
bool file_is_valid(file_handle handle);
// 1 when closing succeeds.
int file_close(file_handle handle);
// The count of bytes read, up to n.
std::size_t file_read(file_handle handle, void* buffer, std::size_t n);
// 0 when there is no data or n is 0; else the count of bytes written.
std::size_t file_write(file_handle handle, const void* data, std::size_t n);
// The standard seek with SEEK_SET, SEEK_CUR or SEEK_END: 0 on success.
int file_seek(file_handle handle, long offset, int whence);
bool file_exists(const std::string& path);
// Removes the file: 0 on success, as the standard call.
int file_remove(const std::string& path);
