#pragma once

// The face table of the rich-text parser: face names in their table order, read
// once from the resource "emotions_cn.plist". A face's number is its position.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Geometry.h"

class ZEFace {
 public:
  // The platform's not-found index.
  static constexpr std::uint32_t kNotFound = 2147483647;

  // The shared table, loaded from the application's resources on first use.
  static ZEFace& sharedInstance();
  // Replaces the shared table (tests and tools that point at another file).
  static void setSharedInstance(std::unique_ptr<ZEFace> face);

  // A missing or unreadable file gives an empty table.
  static std::unique_ptr<ZEFace> fromFile(const std::filesystem::path& path);
  explicit ZEFace(std::vector<std::string> faces = {}) : faces_(std::move(faces)) {}

  const std::vector<std::string>& faces() const { return faces_; }

  static std::size_t numberOfFace() { return sharedInstance().faces_.size(); }
  // The name at that number, or nullptr.
  static const std::string* faceStringForIndex(std::uint64_t index);
  // A whole code "(#name)" is stripped to its name first.
  static std::uint32_t indexForFace(std::string_view face);
  static gfx::Size faceSize() { return {23, 23}; }

  std::uint32_t indexOf(std::string_view face) const;
  const std::string* nameAt(std::uint64_t index) const;

 private:
  std::vector<std::string> faces_;
};
