/*
 * Fills three kinds of table rows with fixed columns: a personal field, a task or level line, and
 * a ranking entry. The labels for every form a row can take are created up front, often on top of
 * each other, and the setters show the ones that fit the data and hide the rest. That makes a
 * reused row safe to refill, provided the visibility is set on each path. In the task and ranking
 * rows a title entry turns the same cell into the table's heading.
 */
#include "profile/ZAProfileCardCells.h"

#include <cmath>

#include "frame/ScreenImages.h"
#include "layout/RichText.h"
#include "layout/UniviewValue.h"

namespace {

constexpr gfx::Color kGrey = gfx::Color::hex(0x777777);

std::shared_ptr<ui::Label> columnLabel(ui::View& parent, const gfx::Rect& frame, double fontSize) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(gfx::Font::systemFont(fontSize));
  label->setTextColor(kGrey);
  // The same grey as the normal text, so highlighting a row does not change its columns.
  label->setHighlightedTextColor(kGrey);
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  parent.addSubview(label);
  return label;
}

void fitHeight(ui::View& view, double height) {
  gfx::Rect f = view.frame();
  view.setFrame({f.x(), f.y(), f.width(), height});
}

// The key's presence decides, not its value: an is_title of false still makes a heading.
bool isTitle(const ZEJson& data) { return !data.getObjectForKey("is_title").isAbsent(); }

}  // namespace

// ---- Personal field ----

ZAProfileCardCell::ZAProfileCardCell() : ZATableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  categoryLabel_ = std::make_shared<ui::Label>(gfx::Rect(10, 11, 69, 19));
  categoryLabel_->setFont(gfx::Font::systemFont(15));
  categoryLabel_->setTextColor(gfx::Color::hex(0x333333));
  categoryLabel_->setShadowColor(gfx::Color::white());
  categoryLabel_->setShadowOffset({0, 1});
  categoryLabel_->setBackgroundColor(gfx::Color::clear());
  contentView().addSubview(categoryLabel_);

  valueTextField_ = std::make_shared<ui::TextField>(gfx::Rect(106, 11, 172, 19));
  valueTextField_->setFont(gfx::Font::systemFont(15));
  valueTextField_->setTextColor(gfx::Color::hex(0x666666));
  valueTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  contentView().addSubview(valueTextField_);

  // Shares the column of the text field at x 106; the two setCategory overloads show one and hide
  // the other.
  valueUniview_ = std::make_shared<Uniview>(gfx::Rect(106, 10, 172, 19));
  valueUniview_->setBackgroundColor(gfx::Color::clear());
  contentView().addSubview(valueUniview_);

  editImageIcon_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  editImageIcon_->setFrame({277, 10, 20, 20});
  editImageIcon_->setImage(screen_images::image("profile_personalinformation_icon_modify@2x.png"));
  editImageIcon_->addTarget(
      this, [this](ui::Control&) { editIconTapped(); }, ui::kTouchUpInside);
  contentView().addSubview(editImageIcon_);
}

// The plain form: the value sits in the text field, which accepts typing only when couldEdit is
// set, and the icon is shown under the same condition.
void ZAProfileCardCell::setCategory(const std::string& category, const std::string& value, bool couldEdit) {
  valueUniview_->setHidden(true);
  valueTextField_->setHidden(false);
  categoryLabel_->setText(category);
  valueTextField_->setText(value);
  valueTextField_->setEnabled(couldEdit);
  editImageIcon_->setHidden(!couldEdit);
}

// The rich text form, which is never editable. The text is laid out here and the view takes the
// measured size, keeping its origin.
void ZAProfileCardCell::setCategory(const std::string& category, const std::string& univiewValue) {
  valueUniview_->setHidden(false);
  valueTextField_->setHidden(true);
  editImageIcon_->setHidden(true);
  categoryLabel_->setText(category);
  ZEJson info = cellUniviewInfoOfString(univiewValue);
  valueUniview_->setElements(info.getObjectForKey("elements").arrayValue());
  gfx::Size size = UniviewValue::size(*info.json().dictionaryValue(), "size");
  gfx::Rect f = valueUniview_->frame();
  valueUniview_->setFrame({f.origin, size});
  valueUniview_->setNeedsDisplay();
}

// Lays the text out in a column kValueWidth wide and practically unlimited in height, so that it
// wraps by width and the height comes out as a result in the printed rectangle.
ZEJson ZAProfileCardCell::cellUniviewInfoOfString(const std::string& text) {
  RichText rich(text, false);
  gfx::Rect printed;
  auto elements = rich.generateElements({0, 0, kValueWidth, 1e7}, &printed, gfx::Font::systemFont(15),
                                        gfx::Color::hex(0x666666), 0, nullptr, 2);
  // A null element list becomes an empty array, so the info holds an array in either case.
  auto info = base::Dictionary::make(
      {{"elements", elements ? base::Value(elements) : base::Value(base::Array::make())}});
  // Empty text counts as zero size, whatever the layout reports as printed.
  UniviewValue::setSize(*info, "size", text.empty() ? gfx::Size() : printed.size);
  return ZEJson::jsonWithObject(base::Value(info));
}

// Goes through the same layout as setCategory, so the height answered here is the one the value is
// drawn with. Each call lays the text out anew.
double ZAProfileCardCell::univiewHeightOfString(const std::string& text) {
  ZEJson info = cellUniviewInfoOfString(text);
  return UniviewValue::size(*info.json().dictionaryValue(), "size").height;
}

// The icon only moves the focus: the first text field among the content's subviews becomes first
// responder, which here is the value's field.
void ZAProfileCardCell::editIconTapped() {
  for (const auto& sub : contentView().subviews())
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(sub)) {
      field->becomeFirstResponder();
      return;
    }
}

// ---- Daily task and level description ----

ZAProfileTaskCell::ZAProfileTaskCell() : ZATableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  // Two column sets cover the same span from 8 to 312: three columns of 102, 100 and 102 for
  // tasks, two of 152 for levels.
  conditionLabel_ = columnLabel(content, {8, 0, 102, 30}, 15);
  experienceLabel_ = columnLabel(content, {110, 0, 100, 30}, 15);
  describeLabel_ = columnLabel(content, {210, 0, 102, 30}, 15);
  describeImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(250, 8, 25, 25));
  describeImageView_->setImage(screen_images::image("icon_task_finish@2x.png"));
  describeImageView_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(describeImageView_);
  positionLabel_ = columnLabel(content, {8, 0, 152, 30}, 15);
  levelLabel_ = columnLabel(content, {160, 0, 152, 30}, 15);
  setPosition(kSingle);
  // Comes after all the labels exist, because setCellType reaches into each of them.
  setCellType(kDailyTask);
}

void ZAProfileTaskCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // Undoes the background change after the parent's call, so the row looks the same while pressed.
  bgImageView().setHidden(false);
  bgSelectedImageView().setHidden(true);
}

// Switches between the two column sets. It shows the finish picture and the status label together;
// setData then leaves one of them, so it has to run after this.
void ZAProfileTaskCell::setCellType(int type) {
  cellType_ = type;
  bool task = type == kDailyTask;
  for (ui::View* v :
       {static_cast<ui::View*>(conditionLabel_.get()), static_cast<ui::View*>(experienceLabel_.get()),
        static_cast<ui::View*>(describeLabel_.get()), static_cast<ui::View*>(describeImageView_.get())})
    v->setHidden(!task);
  positionLabel_->setHidden(task);
  levelLabel_->setHidden(task);
}

// Reads the fields according to the cell type set before, and takes the height from the current
// bounds, so the cell should have its final size by now.
void ZAProfileTaskCell::setData(const ZEJson& data) {
  data_ = data;
  const double height = bounds().height();
  if (cellType_ == kDailyTask) {
    if (isTitle(data)) {
      describeImageView_->setHidden(true);
      describeLabel_->setHidden(false);
      conditionLabel_->setText(data.getStringForKey("days"));
      experienceLabel_->setText(data.getStringForKey("exp"));
      describeLabel_->setText(data.getStringForKey("done"));
      return;
    }
    // Days of 3 and exp of 20 read "连续登陆3天" and "+20". A heading shows its strings as they come.
    conditionLabel_->setText("连续登陆" + std::string(data.getStringForKey("days")) + "天");
    experienceLabel_->setText("+" + std::string(data.getStringForKey("exp")));
    bool done = data.getBoolForKey("done");
    // The picture stands for a finished task and the words for an unfinished one, never both.
    describeLabel_->setHidden(done);
    describeLabel_->setText(done ? "" : "未完成");
    describeImageView_->setHidden(!done);
    for (auto* label : {conditionLabel_.get(), experienceLabel_.get(), describeLabel_.get()})
      fitHeight(*label, height);
    return;
  }
  if (!isTitle(data)) {
    fitHeight(*positionLabel_, height);
    fitHeight(*levelLabel_, height);
  }
  // Heading and entry use the same two keys here; they differ only in the height fitting above.
  positionLabel_->setText(data.getStringForKey("title"));
  levelLabel_->setText(data.getStringForKey("level"));
}

// ---- Ranking entry ----

ZAProfileTopCell::ZAProfileTopCell() : ZATableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  ui::View& content = contentView();
  rankInfoLabel_ = columnLabel(content, {8, 0, 98, 30}, 15);
  // Overlaps the rank picture, which is added after it and therefore lies on top.
  rankTitleLabel_ = columnLabel(content, {8, 15, 98, 30}, 15);
  rankImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(43, 20, 25, 25));
  rankImageView_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(rankImageView_);
  nameInfoLabel_ = columnLabel(content, {100, 0, 100, 30}, 15);
  nameTitleLabel_ = columnLabel(content, {102, 44, 100, 12}, 10);
  avatarView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(138, 6, 35, 35));
  avatarView_->setIconTypeFrameOriginAnchor(0, {133, 6});
  // Touches on the avatar go to the row instead.
  avatarView_->setUserInteractionEnabled(false);
  content.addSubview(avatarView_);
  gradeInfoLabel_ = columnLabel(content, {204, 0, 102, 30}, 15);
  gradeImageView_ = std::make_shared<ZACommonImageView>(gfx::Rect(245, 6, 20, 20));
  gradeImageView_->setUserInteractionEnabled(false);
  gradeImageView_->setBackgroundColor(gfx::Color::clear());
  gradeImageView_->hideImageCoverFrame();
  content.addSubview(gradeImageView_);
  gradeTitleLabel_ = columnLabel(content, {203, 30, 102, 12}, 10);
  gradeExpLabel_ = columnLabel(content, {203, 44, 102, 12}, 10);
  setPosition(kSingle);
}

void ZAProfileTopCell::setData(const ZEJson& data) {
  data_ = data;
  bool title = isTitle(data);
  // Heading labels and entry views swap visibility on every call, so a cell that was a heading
  // before shows nothing left over from it.
  for (auto* label : {rankInfoLabel_.get(), nameInfoLabel_.get(), gradeInfoLabel_.get()})
    label->setHidden(!title);
  for (ui::View* v :
       {static_cast<ui::View*>(rankTitleLabel_.get()), static_cast<ui::View*>(avatarView_.get()),
        static_cast<ui::View*>(nameTitleLabel_.get()), static_cast<ui::View*>(gradeImageView_.get()),
        static_cast<ui::View*>(gradeTitleLabel_.get()), static_cast<ui::View*>(gradeExpLabel_.get())})
    v->setHidden(title);
  // Hidden up front, since only the first three ranks turn it on again; otherwise a reused cell
  // would keep an earlier picture.
  rankImageView_->setHidden(true);
  if (title) {
    rankInfoLabel_->setText(data.getStringForKey("rank"));
    nameInfoLabel_->setText(data.getStringForKey("name"));
    gradeInfoLabel_->setText(data.getStringForKey("title"));
    return;
  }
  const ZEJson& user = data.getJsonForKey("user");
  const ZEJson& upgrade = data.getJsonForKey("upgrade_info");
  std::int32_t rank = data.getIntForKey("rank");
  if (rank >= 1 && rank <= 3) {
    rankImageView_->setImage(screen_images::image("icon_rank_" + std::to_string(rank) + "@2x.png"));
    rankImageView_->setHidden(false);
  }
  // The number is also set for the first three ranks, beneath their picture.
  rankTitleLabel_->setText(data.getStringForKey("rank"));
  nameTitleLabel_->setText(user.getStringForKey("name"));
  avatarView_->setImageWithURL(user.getObjectForKey("logo"), user.getIntForKey("gender"));
  gradeImageView_->setImageUrl(std::string(upgrade.getJsonForKey("image").getStringForKey("middle")),
                               gfx::Image());
  // Level and title are joined without a space: level 5 with title "A" gives "LV.5A".
  gradeTitleLabel_->setText("LV." + std::string(upgrade.getStringForKey("level")) +
                            std::string(upgrade.getStringForKey("title")));
  gradeExpLabel_->setText("经验值：" + std::string(upgrade.getStringForKey("exp")));
}
