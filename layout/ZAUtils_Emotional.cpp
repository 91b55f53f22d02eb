#include "layout/ZAUtils_Emotional.h"

#include <mutex>

#include "layout/LayoutResources.h"

namespace {
std::mutex gLock;
std::shared_ptr<ZAUtils_Emotional> gShared;
}  // namespace

std::shared_ptr<ZAUtils_Emotional> ZAUtils_Emotional::sharedInstance() {
  std::lock_guard<std::mutex> lock(gLock);
  if (!gShared) gShared = std::make_shared<ZAUtils_Emotional>();
  return gShared;
}

void ZAUtils_Emotional::purgeSharedInstance() {
  std::lock_guard<std::mutex> lock(gLock);
  gShared.reset();
}

void ZAUtils_Emotional::setSharedInstance(std::shared_ptr<ZAUtils_Emotional> instance) {
  std::lock_guard<std::mutex> lock(gLock);
  gShared = std::move(instance);
}

ZAUtils_Emotional::ZAUtils_Emotional()
    : ZAUtils_Emotional(LayoutResources::resourcePath("emotions_cn.plist")) {}

ZAUtils_Emotional::ZAUtils_Emotional(const std::filesystem::path& plist)
    : emotional_(LayoutResources::readFaceNames(plist)) {}

const std::string* ZAUtils_Emotional::faceStringForIndex(std::uint64_t index) const {
  return index < emotional_.size() ? &emotional_[index] : nullptr;
}

std::uint32_t ZAUtils_Emotional::indexForFace(std::string_view name) const {
  for (std::size_t i = 0; i < emotional_.size(); ++i)
    if (emotional_[i] == name) return static_cast<std::uint32_t>(i);
  return kNotFound;
}
