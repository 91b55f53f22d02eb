#pragma once

// The list cell that shows a cell-info dictionary (see ZEModel2UI.h) through its
// element-tree view. Feature cells derive from it and read their own keys in
// setCellDicInfo(). Lists make cells by the class name of their registry entry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "layout/Uniview.h"
#include "platform/ui/TableViewCell.h"

class ZECell : public ui::TableViewCell {
 public:
  explicit ZECell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                  std::string reuseIdentifier = {});

  // A cell of the class registered under the name (ZECell or a subclass), or null.
  static std::shared_ptr<ZECell> cellNamed(std::string_view className, std::string reuseIdentifier);

  Uniview& uniview() const { return *uniview_; }
  const std::shared_ptr<Uniview>& univiewRef() const { return uniview_; }

  // In this order: the dictionary is kept (setCellDicInfo), then the view gets its
  // tap info, the frame (0, 0, "size") and the elements; "r" becomes downloadUrls.
  virtual void setCellInfo(const base::DictionaryRef& info);
  const base::DictionaryRef& cellDicInfo() const { return cellDicInfo_; }
  virtual void setCellDicInfo(base::DictionaryRef info) { cellDicInfo_ = std::move(info); }
  // The pictures to prefetch ({"i": [URL, ...]}), or absent.
  const base::Value& downloadUrls() const { return downloadUrls_; }

  bool supportHighLighted() const { return supportHighLighted_; }
  void setSupportHighLighted(bool on) { supportHighLighted_ = on; }
  // Content background while pressed; black at alpha 0.1 when unset.
  void setHighLightedColor(std::optional<gfx::Color> color) { highLightedColor_ = color; }
  // Content background otherwise; clear when unset.
  void setDefaultColor(std::optional<gfx::Color> color) { defaultColor_ = color; }

  // The pressed look of these cells, in place of the platform's own.
  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  std::shared_ptr<Uniview> uniview_;
  base::DictionaryRef cellDicInfo_;
  base::Value downloadUrls_;
  bool supportHighLighted_ = false;
  std::optional<gfx::Color> highLightedColor_;
  std::optional<gfx::Color> defaultColor_;
};
