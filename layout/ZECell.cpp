/*
 * A table cell that draws its content through one Uniview, created with the cell and placed in its
 * content view. setCellInfo passes a row's dictionary on to that view, and setHighlighted drives
 * the pressed look of both the background and the view.
 */
#include "layout/ZECell.h"

#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZECell);

ZECell::ZECell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), uniview_(std::make_shared<Uniview>()) {
  setBackgroundColor(gfx::Color::clear());
  // Pressing shows only what setHighlighted draws, never the platform's selection.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  uniview_->setOpaque(true);
  contentView().addSubview(uniview_);
}

std::shared_ptr<ZECell> ZECell::cellNamed(std::string_view className, std::string reuseIdentifier) {
  // Null when the registry gives no ZECell for the name, so callers must check the result.
  auto cell = base::ClassRegistry::createAs<ZECell>(className);
  if (cell) cell->setReuseIdentifier(std::move(reuseIdentifier));
  return cell;
}

void ZECell::setCellInfo(const base::DictionaryRef& info) {
  setCellDicInfo(info);
  // Null info is read as an empty dictionary, so the steps below still run when a cell is reused.
  static const base::Dictionary kEmpty(false);
  const base::Dictionary& d = info ? *info : kEmpty;
  uniview_->setUniviewInfo(d.get("univiewInfo"));
  gfx::Size size = UniviewValue::size(d, "size");
  uniview_->setFrame({0, 0, size.width, size.height});
  uniview_->setCellElements(d.get("elements"));
  downloadUrls_ = d.get("r");
}

void ZECell::setHighlighted(bool highlighted, bool) {
  // Without highlight support a press counts as not pressed, and the default colour is set again.
  bool pressed = highlighted && supportHighLighted_;
  contentView().setBackgroundColor(pressed ? highLightedColor_.value_or(gfx::Color::rgba(0, 0, 0, 0.1))
                                           : defaultColor_.value_or(gfx::Color::clear()));
  uniview_->setHighLigthed(pressed);
}
