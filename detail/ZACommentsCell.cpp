/*
 * Draws the separator at the foot of a row and decides when it shows. ZACommentsCell takes
 * visibility from the row's info and position from the laid-out content view, whereas
 * ZAForwardCell settles both as soon as it gets its info.
 */
#include "detail/ZACommentsCell.h"

#include "detail/ZACommentsModel2UI.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZACommentsCell);
TAVELO_REGISTER_CLASS(ZAForwardCell);

ZACommentsCell::ZACommentsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZECell(style, std::move(reuseIdentifier)),
      grey_(std::make_shared<ui::View>(gfx::Rect(8, 0, 307, 1))),
      white_(std::make_shared<ui::View>(gfx::Rect(8, 0, 307, 1))) {
  setBackgroundColor(gfx::Color::hex(0xFAFAFA));
  contentView().setBackgroundColor(gfx::Color::hex(0xFAFAFA));
  grey_->setBackgroundColor(gfx::Color::hex(0xEFEFEF));
  white_->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.5));
  contentView().addSubview(grey_);
  contentView().addSubview(white_);
}

// For a bottom of 60 the grey line lies at 58 and the white one at 59. Both are brought to the
// front so the row's own elements cannot cover them.
void ZACommentsCell::placeLines(double bottom) {
  grey_->setFrame({8, bottom - 2, 307, 1});
  white_->setFrame({8, bottom - 1, 307, 1});
  contentView().bringSubviewToFront(grey_.get());
  contentView().bringSubviewToFront(white_.get());
}

void ZACommentsCell::setCellDicInfo(base::DictionaryRef info) {
  // Read before info is moved away; a null info hides both lines.
  bool show = info && info->get(ZACommentsModel2UI::kShowBottomSepline).boolValue();
  grey_->setHidden(!show);
  white_->setHidden(!show);
  ZECell::setCellDicInfo(std::move(info));
}

void ZACommentsCell::layoutSubviews() {
  ZECell::layoutSubviews();
  placeLines(contentView().bounds().height());
}

ZAForwardCell::ZAForwardCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZACommentsCell(style, std::move(reuseIdentifier)) {}

void ZAForwardCell::setCellDicInfo(base::DictionaryRef info) {
  grey_->setHidden(false);
  white_->setHidden(false);
  // The height is taken before info is moved on.
  placeLines(ZEModel2UI::sizeOf(info).height);
  // Skips ZACommentsCell's version, which would hide the lines because a forward's info carries no
  // separator flag.
  ZECell::setCellDicInfo(std::move(info));
}

// Also bypasses the parent, leaving the lines where setCellDicInfo put them.
void ZAForwardCell::layoutSubviews() { ZECell::layoutSubviews(); }
