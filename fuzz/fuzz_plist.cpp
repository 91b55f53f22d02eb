// libFuzzer target: property-list files (XML and binary) as the preferences store,
// the user record and the upload queue read them. Whatever reads must write back
// and read again as an equal value; read from a file, it reads the same within the
// size limit and not at all past it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/base/FileUtil.h"
#include "platform/base/PropertyList.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "tavelo-fuzz-plist";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  base::Value value = base::PropertyList::parse(bytes);

  // The file's limit just below or just at its size, by the input's last byte.
  const auto path = folder() / "list.plist";
  if (!base::FileUtil::writeAtomically(path, bytes)) return 0;
  const std::uintmax_t limit = size > 0 && (data[size - 1] & 1) ? size - 1 : size;
  base::Value read = base::PropertyList::readFile(path, limit);
  if (size > limit ? !read.isAbsent() : read.isAbsent() != value.isAbsent()) __builtin_trap();
  // A file that cannot serve is moved aside, never left in place to be overwritten.
  auto dict = base::PropertyList::readDictionaryOrSetAside(path, limit, "fuzz");
  if (!dict && std::filesystem::exists(path)) __builtin_trap();
  std::error_code ec;
  std::filesystem::remove_all(folder() / "damaged", ec);

  if (value.isAbsent()) return 0;
  for (auto format : {base::PropertyList::Format::Xml, base::PropertyList::Format::Binary}) {
    auto written = base::PropertyList::serialize(value, format);
    if (!written) continue;  // a text with NUL or a number with no plist form
    base::Value again = base::PropertyList::parse(*written);
    if (!(again == value)) __builtin_trap();
  }
  return 0;
}
