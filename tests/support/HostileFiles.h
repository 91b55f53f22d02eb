#pragma once

// Hostile files that are large by what they claim but cost a few disk blocks and no
// time to make: the readers must refuse them, or read them in bounded memory.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/Value.h"

namespace testing_support {

// The value as a binary property list that is `size` bytes long: its objects at the
// start, its offset table and trailer at the end and a hole between them. A reader
// that takes the whole file finds a valid list there. False when it cannot be written
// (or the value has no binary form, or does not fit in `size`).
bool writeSparsePropertyList(const std::filesystem::path& path, const base::Value& value,
                             std::uintmax_t size);

// A valid PNG of width x height black pixels (grey, one bit a pixel) of a few
// kilobytes, however large it claims to be; interlaced when asked.
std::string hugePng(std::uint32_t width, std::uint32_t height, bool interlaced = false);

// A closed SQLite file damaged as a failing disk or a stray write leaves it: cut to
// its 100-byte header, or its first page kept and every later one overwritten (the
// header and the list of tables still read well). Its journal files are removed.
enum class DatabaseDamage { CutToHeader, LaterPagesOverwritten };
bool damageDatabase(const std::filesystem::path& path, DatabaseDamage damage);

}  // namespace testing_support
