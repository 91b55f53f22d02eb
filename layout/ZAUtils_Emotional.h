#pragma once

// The face table as the face keyboard and the floating comment bar see it: the
// same "emotions_cn.plist" as ZEFace, but looked up by bare names only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Geometry.h"

class ZAUtils_Emotional {
 public:
  static constexpr std::uint32_t kNotFound = 2147483647;

  // Created under a lock on first use, kept until purged.
  static std::shared_ptr<ZAUtils_Emotional> sharedInstance();
  static void purgeSharedInstance();
  // Tests and tools: another table in its place (null: the resource again on next use).
  static void setSharedInstance(std::shared_ptr<ZAUtils_Emotional> instance);

  ZAUtils_Emotional();  // loads the application's resource
  explicit ZAUtils_Emotional(const std::filesystem::path& plist);
  explicit ZAUtils_Emotional(std::vector<std::string> names) : emotional_(std::move(names)) {}

  std::size_t numberOfFace() const { return emotional_.size(); }
  const std::string* faceStringForIndex(std::uint64_t index) const;
  // Bare names only: a whole code "(#name)" is not found.
  std::uint32_t indexForFace(std::string_view name) const;
  gfx::Size faceSize() const { return {23, 23}; }

 private:
  std::vector<std::string> emotional_;
};
