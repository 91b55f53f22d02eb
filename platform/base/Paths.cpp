/*
 * Works out the data and resource folders and builds the paths below them. One mutex-guarded State
 * holds both overrides and the resolved data folder, which is computed on first request and kept
 * until setDataDirOverride() drops it. That call also advances the generation, which makes
 * documentsDir() create its folder again at the new place.
 */
#include "platform/base/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Singleton.h"

#ifndef TAVELO_DEFAULT_RESOURCES_DIR
#define TAVELO_DEFAULT_RESOURCES_DIR "resources"
#endif

namespace base {
namespace fs = std::filesystem;
namespace {

struct State {
  std::mutex mutex;
  fs::path dataOverride;
  fs::path resourcesOverride;
  std::uint64_t generation = 1;
  std::optional<fs::path> resolvedData;
  // Zero matches no generation, as those start at 1, so the first documentsDir() call tries to
  // create the folder.
  std::uint64_t documentsMadeFor = 0;  // generation for which Documents/ was created
};

State& state() {
  static Singleton<State> s;
  return *s;
}

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to an empty text counts as unset, so the next rule applies.
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

fs::path homeDir() {
  if (auto home = env("HOME")) return *home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* out = nullptr;
  // getpwuid_r returns 0 with a null `out` when the user has no entry, so both are checked.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &out) == 0 && out && out->pw_dir) return out->pw_dir;
  return fs::temp_directory_path();
}

fs::path absoluteOf(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return (ec ? p : abs).lexically_normal();
}

fs::path resolveDataDir(const State& s) {
  if (!s.dataOverride.empty()) return absoluteOf(s.dataOverride);
  if (auto home = env("TAVELO_HOME")) return absoluteOf(*home);
  if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / "tavelo";
  return absoluteOf(homeDir() / ".local" / "share" / "tavelo");
}

// The caller holds s.mutex, since this may fill resolvedData.
fs::path dataDirLocked(State& s) {
  if (!s.resolvedData) s.resolvedData = resolveDataDir(s);
  return *s.resolvedData;
}

}  // namespace

fs::path Paths::dataDir() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return dataDirLocked(s);
}

fs::path Paths::cachesDir() { return dataDir() / "Caches"; }

fs::path Paths::documentsDir() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  fs::path data = dataDirLocked(s);
  fs::path docs = data / "Documents";
  if (s.documentsMadeFor != s.generation) {
    std::error_code ec;
    if (!fs::exists(data, ec)) {
      // The parents get the default mode. The data folder itself is made separately with 0700,
      // before create_directories(docs), which would otherwise make it with the default mode.
      fs::create_directories(data.parent_path(), ec);
      ::mkdir(data.c_str(), 0700);
    }
    fs::create_directories(docs, ec);
    // Recorded only once the folder is there, so a failed creation is tried again on the next
    // call.
    if (fs::is_directory(docs, ec)) s.documentsMadeFor = s.generation;
  }
  return docs;
}

fs::path Paths::resourcesDir() {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (!s.resourcesOverride.empty()) return s.resourcesOverride;
  }
  if (auto dir = env("TAVELO_RESOURCES")) return absoluteOf(*dir);
  return TAVELO_DEFAULT_RESOURCES_DIR;
}

void Paths::setDataDirOverride(const fs::path& dir) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.dataOverride = dir;
  s.resolvedData.reset();
  ++s.generation;
}

void Paths::setResourcesDirOverride(const fs::path& dir) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.resourcesOverride = dir.empty() ? dir : absoluteOf(dir);
}

std::uint64_t Paths::generation() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.generation;
}

bool Paths::isSafeComponent(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // Read as unsigned, bytes of 0x80 and up in UTF-8 names stay above 0x20; as negative chars they
  // would be refused.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::optional<fs::path> Paths::child(const fs::path& dir, std::string_view name) {
  if (!isSafeComponent(name)) return std::nullopt;
  return dir / fs::path(std::string(name));
}

}  // namespace base
