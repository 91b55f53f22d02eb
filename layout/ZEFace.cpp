/*
 * Maps face names to their positions in the table and back by a linear scan. The static lookups go
 * through one shared slot that is filled on first use, so a table put there earlier keeps the
 * resource from being read.
 */
#include "layout/ZEFace.h"

#include "layout/LayoutResources.h"

namespace {

std::unique_ptr<ZEFace>& sharedSlot() {
  static std::unique_ptr<ZEFace> shared;
  return shared;
}

}  // namespace

ZEFace& ZEFace::sharedInstance() {
  auto& slot = sharedSlot();
  if (!slot) slot = fromFile(LayoutResources::resourcePath("emotions_cn.plist"));
  return *slot;
}

// The old table is destroyed here, so references and name pointers taken from it dangle; with
// null, the next use loads the resource again.
void ZEFace::setSharedInstance(std::unique_ptr<ZEFace> face) { sharedSlot() = std::move(face); }

std::unique_ptr<ZEFace> ZEFace::fromFile(const std::filesystem::path& path) {
  return std::make_unique<ZEFace>(LayoutResources::readFaceNames(path));
}

const std::string* ZEFace::faceStringForIndex(std::uint64_t index) { return sharedInstance().nameAt(index); }

std::uint32_t ZEFace::indexForFace(std::string_view face) { return sharedInstance().indexOf(face); }

std::uint32_t ZEFace::indexOf(std::string_view face) const {
  // "(#" + name + ")" needs at least three characters around the name.
  if (face.size() >= 3 && face.starts_with("(#") && face.ends_with(")"))
    face = face.substr(2, face.size() - 3);
  // The first of duplicate names wins. "(#ab)" has been cut to "ab" by now, and "(#)" to an empty
  // name.
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i] == face) return static_cast<std::uint32_t>(i);
  return kNotFound;
}

const std::string* ZEFace::nameAt(std::uint64_t index) const {
  return index < faces_.size() ? &faces_[index] : nullptr;
}
