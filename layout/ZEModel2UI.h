#pragma once

// Model-to-layout classes turn one list item (its JSON) into a cell-info
// dictionary: "size" (the list's width and the row height), "elements" (what the
// cell's Uniview shows), "univiewInfo" (the row's tap info) and "r" (pictures to
// prefetch, {"i": [URL, ...]}). A list names its layout class in the list
// registry and reaches it by that name; the classes keep no state, so one shared
// instance per name serves every list.
//
// Layouts run twice per row: with onlyComputeHeight set they must still answer the
// exact "size" of a full layout, and may leave out the elements, the pooled views
// and "r"; the list keeps the height in the item under heightCacheKey().

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/IndexPath.h"

class LogicUIFactory {
 public:
  virtual ~LogicUIFactory() = default;
  // The whole list, for layouts that look at neighbours (the comment list);
  // the others leave it to itemData().
  virtual base::DictionaryRef modelListData(const base::ArrayRef& list, const base::Value& item,
                                            ui::IndexPath indexPath, int width, bool onlyComputeHeight) = 0;
  virtual base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                                       bool onlyComputeHeight) = 0;
  // Grid layouts: the items grouped into rows (each item marked with its place);
  // null from layouts that do not group.
  virtual base::ArrayRef groupedDataOfListData(const base::ArrayRef& /*list*/) { return nullptr; }
};

class ZEModel2UI : public base::Object, public LogicUIFactory {
 public:
  // The layout class registered under the name, or null (a list without a
  // layout shows nothing).
  static std::shared_ptr<ZEModel2UI> layoutNamed(std::string_view className);

  base::DictionaryRef modelListData(const base::ArrayRef& list, const base::Value& item,
                                    ui::IndexPath indexPath, int width, bool onlyComputeHeight) override;
  // Nothing: a layout that gives no dictionary makes a zero-size, empty row.
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;

  // --- Cell-info dictionaries ---
  // A dictionary with "size" and, when given, "elements", "univiewInfo" and "r"
  // ({"i": the picture URLs}).
  static base::DictionaryRef cellInfo(gfx::Size size, base::ArrayRef elements = nullptr,
                                      base::Value univiewInfo = {},
                                      const std::vector<std::string>& imageUrls = {});
  // "size" of a cell-info dictionary; zero for none.
  static gfx::Size sizeOf(const base::DictionaryRef& cellInfo);
  // The key under which a list keeps a row's height in the item:
  // "height_cache_<list id>_<width>".
  static std::string heightCacheKey(std::string_view listId, int width);
};

using ZEModel2UIRef = std::shared_ptr<ZEModel2UI>;
