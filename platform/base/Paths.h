#pragma once

// Where the client keeps its files.
//
// The data folder is, in order: the process-wide override (tests, the driver's --home),
// $TAVELO_HOME, $XDG_DATA_HOME/tavelo (only when that variable is an absolute path),
// ~/.local/share/tavelo. The documents folder is "Documents" inside it.
// The resource bundle is: the override, $TAVELO_RESOURCES, else the resources/ folder
// of the source tree the program was built from.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace base {

class Paths {
 public:
  // Resolved once (and again after an override change); always absolute.
  static std::filesystem::path dataDir();
  // dataDir()/Documents, created (with the data folder, mode 0700) when missing.
  static std::filesystem::path documentsDir();
  // dataDir()/Caches: what may be lost and fetched again (not created here).
  static std::filesystem::path cachesDir();
  static std::filesystem::path resourcesDir();

  // An empty path drops the override and goes back to the environment rule.
  static void setDataDirOverride(const std::filesystem::path& dir);
  static void setResourcesDirOverride(const std::filesystem::path& dir);
  // Grows whenever the data folder may have changed; stores that cache file contents
  // compare it to know when to reload.
  static std::uint64_t generation();

  // True when a name that came from outside (a server id, a file name from an answer
  // or a stored item) is one plain path component: not empty, not "." or "..", no
  // separator, no NUL or other control character, at most 255 bytes.
  static bool isSafeComponent(std::string_view name);
  // dir/name when the name is a safe component, else nothing.
  static std::optional<std::filesystem::path> child(const std::filesystem::path& dir, std::string_view name);
};

}  // namespace base
