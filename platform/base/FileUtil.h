#pragma once

// Whole-file helpers. Writes that matter go through writeAtomically: the bytes land in
// a temporary file in the same folder, are flushed to disk and then renamed over the
// target, so a reader sees the old file or the new one, never half of one.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace base {

class FileUtil {
 public:
  // Durable writes are flushed to disk before and after the rename, so they survive a
  // power cut; Cached writes are only atomic (a crash of the process still leaves the
  // old file or the new one), for files that can be rebuilt from the server.
  enum class Sync { Durable, Cached };

  // False (and the target untouched, no temporary file left) when any step fails.
  // The parent folder must exist. `mode` is the new file's permission bits.
  [[nodiscard]] static bool writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                            mode_t mode = 0644, Sync sync = Sync::Durable);
  [[nodiscard]] static bool writeAtomically(const std::filesystem::path& path, const Bytes& bytes,
                                            mode_t mode = 0644, Sync sync = Sync::Durable);

  // The whole file, or nothing when it is missing, unreadable, not a regular file or
  // larger than maxSize.
  [[nodiscard]] static std::optional<std::string> readFile(const std::filesystem::path& path,
                                                           std::uintmax_t maxSize = kDefaultMaxRead);
  [[nodiscard]] static std::optional<Bytes> readBytes(const std::filesystem::path& path,
                                                      std::uintmax_t maxSize = kDefaultMaxRead);

  // Creates the folder and its missing parents; true when it exists afterwards.
  [[nodiscard]] static bool makeDirs(const std::filesystem::path& dir);
  // Removes one file (or empty folder); true when it was removed.
  [[nodiscard]] static bool remove(const std::filesystem::path& path);
  // Removes a folder with everything in it; true when something was removed.
  [[nodiscard]] static bool removeAll(const std::filesystem::path& path);
  // Clean-up of what may or may not be there: true when nothing is left at the path
  // afterwards (it was removed, or was never there); false when it stays.
  [[nodiscard]] static bool removeIfPresent(const std::filesystem::path& path);
  [[nodiscard]] static bool removeAllIfPresent(const std::filesystem::path& path);
  // Moves a damaged file (or whatever stands at the path: a folder, a symlink) into
  // `folder`, created when missing, under its own name or with ".1", ".2" ... added
  // when that name is taken; it is kept for recovery, never deleted. The new path,
  // or nothing when it could not be moved.
  [[nodiscard]] static std::optional<std::filesystem::path> setAside(const std::filesystem::path& path,
                                                                     const std::filesystem::path& folder);
  static bool exists(const std::filesystem::path& path);
  static bool isDirectory(const std::filesystem::path& path);

  static constexpr std::uintmax_t kDefaultMaxRead = std::uintmax_t(1) << 30;
};

}  // namespace base
