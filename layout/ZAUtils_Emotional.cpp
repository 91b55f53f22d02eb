/*
 * Keeps the face names in the order they were read, so a name's position in the list is its index
 * in both lookups. One shared table sits in a slot that is filled on first request and can be
 * emptied or replaced.
 */
#include "layout/ZAUtils_Emotional.h"

#include "layout/LayoutResources.h"
#include "platform/base/Singleton.h"

namespace {
base::SharedSlot<ZAUtils_Emotional>& sharedSlot() {
  static base::Singleton<base::SharedSlot<ZAUtils_Emotional>> slot;
  return *slot;
}
}  // namespace

std::shared_ptr<ZAUtils_Emotional> ZAUtils_Emotional::sharedInstance() {
  return sharedSlot().get([] { return std::make_shared<ZAUtils_Emotional>(); });
}

void ZAUtils_Emotional::purgeSharedInstance() { sharedSlot().take(); }

void ZAUtils_Emotional::setSharedInstance(std::shared_ptr<ZAUtils_Emotional> instance) {
  sharedSlot().set(std::move(instance));
}

ZAUtils_Emotional::ZAUtils_Emotional()
    : ZAUtils_Emotional(LayoutResources::resourcePath("emotions_cn.plist")) {}

ZAUtils_Emotional::ZAUtils_Emotional(const std::filesystem::path& plist)
    : emotional_(LayoutResources::readFaceNames(plist)) {}

// The pointer refers into this table, so it must not outlive the instance; an index equal to the
// size already gives null.
const std::string* ZAUtils_Emotional::faceStringForIndex(std::uint64_t index) const {
  return index < emotional_.size() ? &emotional_[index] : nullptr;
}

// Scans from the front, so a duplicated name yields its lowest index.
std::uint32_t ZAUtils_Emotional::indexForFace(std::string_view name) const {
  for (std::size_t i = 0; i < emotional_.size(); ++i)
    if (emotional_[i] == name) return static_cast<std::uint32_t>(i);
  return kNotFound;
}
