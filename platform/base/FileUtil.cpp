#include "platform/base/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace base {
namespace fs = std::filesystem;
namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; failure here is not fatal for the write.
void syncFolder(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

template <class Out>
std::optional<Out> readWhole(const fs::path& path, std::uintmax_t maxSize) {
  // Without O_NONBLOCK a FIFO put where a file belongs would block the open for good.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > maxSize) {
    ::close(fd);
    return std::nullopt;
  }
  auto readSome = [fd](void* to, std::size_t size) {
    for (;;) {
      ssize_t n = ::read(fd, to, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  };
  Out out;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    ssize_t n = 0;
    if (got < out.size()) {
      n = readSome(out.data() + got, out.size() - got);
    } else {
      // Most files end at the size fstat gave: a small read tells, without making
      // (and zeroing) room that the text would keep. Past it the file grew since, or
      // states no size (as /proc files do): read on in steps until the end, and one
      // byte past the limit to tell a file too large from one that fits.
      char more[4096];
      n = readSome(more, sizeof more);
      if (n > 0) {
        out.insert(out.end(), more, more + n);
        if (got + static_cast<std::size_t>(n) <= maxSize)
          out.resize(std::min<std::uintmax_t>(maxSize + 1, out.size() + 65536));
      }
    }
    if (n == 0) break;
    if (n > 0) got += static_cast<std::size_t>(n);
    if (n < 0 || got > maxSize) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  out.resize(got);
  return out;
}

}  // namespace

bool FileUtil::writeAtomically(const fs::path& path, std::string_view bytes, mode_t mode, Sync sync) {
  if (path.empty() || !path.has_filename()) return false;
  fs::path dir = path.parent_path();
  std::string tmpl = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.data(), bytes.size()) &&
            (sync == Sync::Cached || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  if (sync == Sync::Durable) syncFolder(dir);
  return true;
}

bool FileUtil::writeAtomically(const fs::path& path, const Bytes& bytes, mode_t mode, Sync sync) {
  return writeAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         mode, sync);
}

std::optional<std::string> FileUtil::readFile(const fs::path& path, std::uintmax_t maxSize) {
  return readWhole<std::string>(path, maxSize);
}

std::optional<Bytes> FileUtil::readBytes(const fs::path& path, std::uintmax_t maxSize) {
  return readWhole<Bytes>(path, maxSize);
}

bool FileUtil::makeDirs(const fs::path& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

bool FileUtil::remove(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::remove(path, ec) && !ec;
}

bool FileUtil::removeIfPresent(const fs::path& path) {
  std::error_code ec;
  if (path.empty()) return false;
  fs::remove(path, ec);
  return !ec;
}

bool FileUtil::removeAllIfPresent(const fs::path& path) {
  std::error_code ec;
  if (path.empty()) return false;
  fs::remove_all(path, ec);
  return !ec;
}

bool FileUtil::removeAll(const fs::path& path) {
  std::error_code ec;
  if (path.empty()) return false;
  auto n = fs::remove_all(path, ec);
  return !ec && n != static_cast<std::uintmax_t>(-1) && n > 0;
}

std::optional<fs::path> FileUtil::setAside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec)) || !makeDirs(folder)) return std::nullopt;
  const std::string name = path.filename().string();
  for (int n = 0; n < 1000; ++n) {
    fs::path target = folder / (n == 0 ? name : name + "." + std::to_string(n));
    // Never over another file set aside before; not across file systems (the folder
    // is beside the file).
    int rc = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL && !fs::exists(fs::symlink_status(target, ec)))
      rc = ::rename(path.c_str(), target.c_str());  // a file system without the flag
    if (rc == 0) {
      syncFolder(folder);
      syncFolder(path.parent_path());
      return target;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool FileUtil::exists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

bool FileUtil::isDirectory(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace base
