/*
 * Shows a cell-info dictionary by passing its parts to one Uniview, which is created with the cell
 * and reused for each new dictionary.
 */
#include "frame/ZETableViewCell.h"

#include "core/DictionaryExtending.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZETableViewCell);

ZETableViewCell::ZETableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), uniview_(std::make_shared<Uniview>()) {
  setBackgroundColor(gfx::Color::clear());
  contentView().addSubview(uniview_);
}

void ZETableViewCell::setCellInfo(const base::DictionaryRef& info) {
  cellInfoDic_ = info;
  // Null info takes the same path with an empty dictionary, so a reused cell does not keep the
  // previous row's values.
  static const base::Dictionary kEmpty(false);
  const base::Dictionary& d = info ? *info : kEmpty;
  gfx::Size size = sizeValueForKey(d, "size");
  uniview_->setUniviewInfo(d.get("univiewInfo"));
  uniview_->setFrame({0, 0, size.width, size.height});
  uniview_->setCellElements(d.get("elements"));
}
