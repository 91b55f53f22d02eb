/*
 * Lists the signed-in user's activities as cards with a name, a period and a description. Showing
 * the screen queues a fetch task for the category, and the table callbacks read the rows afresh
 * from the data manager, so no copy of the list is held here. A card is laid out twice from the
 * same text, once by the cell's setInfo and once by its static height, and the two calculations
 * have to change together.
 */
#include "profile/ZAActivityViewController.h"

#include <cmath>

#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "platform/base/ClassRegistry.h"
#include "profile/ZAProfileCardData.h"

TAVELO_REGISTER_CLASS(ZAActivityViewController);

namespace {

constexpr gfx::Color kTextGrey = gfx::Color::rgba(0.396078, 0.396078, 0.396078, 1);

// The size of the text in the font, wrapped within the activity's text width.
gfx::Size textSize(const std::string& text, const gfx::Font& font) {
  // Measured with a label that is never shown, so the wrapping is the one the cell's own labels
  // get. The result is capped at the text width and a height of 1000.
  ui::Label label;
  label.setFont(font);
  label.setNumberOfLines(0);
  label.setText(text);
  gfx::Size size = label.sizeThatFits({ZAActivityCell::kTextWidth, 1000});
  return {std::min(size.width, ZAActivityCell::kTextWidth), std::min(size.height, 1000.0)};
}

std::string dayOf(const ZEJson& activity, const char* key) {
  auto date = ZAUtils_Time::getDateByString(activity.getStringForKey(key));
  // A missing or unreadable date gives "", so the period line still appears, with nothing on that
  // side of the tilde.
  return date ? ZAUtils_Time::getStringByFormat("ymd", *date) : std::string();
}

std::string introText(const ZEJson& activity) {
  return "描述：" + std::string(activity.getStringForKey("content"));
}

std::shared_ptr<ui::Label> cardLabel(ui::View& parent, double fontSize, gfx::Color color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(gfx::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setBackgroundColor(gfx::Color::clear());
  parent.addSubview(label);
  return label;
}

}  // namespace

// ---- Cell ----

ZAActivityCell::ZAActivityCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  bgImageView_ = std::make_shared<ui::ImageView>(
      gfx::Rect(8, 10, 304, std::max(0.0, contentView().bounds().height() - 10)));
  bgImageView_->setImage(screen_images::stretchable("upload_photos_bg_topinput@2x.png", 9, 16));
  bgImageView_->setOpaque(true);
  contentView().addSubview(bgImageView_);
  titleLabel_ = cardLabel(contentView(), 18, gfx::Color::rgba(0.133333, 0.133333, 0.133333, 1));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeLabel_ = cardLabel(contentView(), 14, kTextGrey);
  introLabel_ = cardLabel(contentView(), 14, kTextGrey);
  introLabel_->setNumberOfLines(0);
}

std::string ZAActivityCell::timeText(const ZEJson& activity) {
  return "时间：" + dayOf(activity, "starttime") + " ~ " + dayOf(activity, "endtime");
}

// Stacks the three texts, each starting 10 below the rounded-down end of the one above. With
// heights 21.5, 17 and 34 the time starts at floor(41.5) + 10 = 51 and the description at 68 + 10
// = 78. The background starts at 10 and is 112 high, so it ends at 122.
void ZAActivityCell::setInfo(const ZEJson& activity) {
  std::string name = activity.getStringForKey("name");
  gfx::Size title = textSize(name, titleLabel_->font());
  titleLabel_->setText(name);
  titleLabel_->setFrame({18, 20, kTextWidth, title.height});
  std::string time = timeText(activity);
  gfx::Size timeSize = textSize(time, timeLabel_->font());
  double y1 = std::floor(title.height + 20) + 10;
  timeLabel_->setText(time);
  timeLabel_->setFrame({18, y1, timeSize.width, timeSize.height});
  std::string intro = introText(activity);
  gfx::Size introSize = textSize(intro, introLabel_->font());
  double y2 = std::floor(y1 + timeSize.height) + 10;
  introLabel_->setText(intro);
  introLabel_->setFrame({18, y2, introSize.width, introSize.height});
  bgImageView_->setFrame({8, 10, 304, std::floor(y2 + introSize.height)});
}

// Repeats the sums of setInfo without a cell; the font sizes 18 and 14 must match those set in the
// constructor. The heights 21.5, 17 and 34 give 51, 78 and then 112 + 18 = 130, which leaves 8
// below the background.
double ZAActivityCell::height(const ZEJson& activity) {
  const gfx::Font small = gfx::Font::systemFont(14);
  std::string name = activity.getStringForKey("name");
  // 30 is what the formula gives for a title of no height: 0 + 20 + 10.
  double a = name.empty() ? 30 : std::floor(textSize(name, gfx::Font::systemFont(18)).height + 20) + 10;
  double b = std::floor(a + textSize(timeText(activity), small).height) + 10;
  return std::floor(b + textSize(introText(activity), small).height) + 18;
}

// ---- Screen ----

ZAActivityViewController::ZAActivityViewController()
    : ZEListScreen({.withdrawOnPop = true, .promptsFailures = true}) {}

std::vector<std::string> ZAActivityViewController::listCategories() const {
  return {ZAActivityData::kCategory};
}

ZEJson ZAActivityViewController::activities() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAActivityData::kCategory);
  // Without data for the category this is an empty value, and the table has no rows.
  return data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data") : ZEJson();
}

bool ZAActivityViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  refreshList();
  return true;
}

void ZAActivityViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("经验积分活动");
  detailTableView().startRefresh(true);
}

void ZAActivityViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  setupDesktopNavigationItem();
}

void ZAActivityViewController::refreshList() {
  // shared_from_this needs a shared_ptr that already owns the screen, so this cannot be called
  // from the constructor.
  ZETask::createWithSender(shared_from_this(), std::string_view(ZAActivityData::kCategory), 0,
                           ZEBaseData::signedInUid())
      ->addToEngine();
  observeLists();
}

int ZAActivityViewController::numberOfRows(ui::TableView&, int) {
  // The cap is applied before the cast, so the count always fits an int.
  return static_cast<int>(std::min<std::size_t>(activities().count(), 100000));
}

ui::TableViewCellRef ZAActivityViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = reusableCell<ZAActivityCell>(table, ZAActivityCell::kIdentifier);
  if (!cell) cell = std::make_shared<ZAActivityCell>();
  cell->setTag(path.row);
  // A reused cell still holds another row's texts and frames; setInfo replaces them all.
  cell->setInfo(activities().getJsonForIndex(path.row));
  return cell;
}

double ZAActivityViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  // Read from the same list and index as in cellForRow, so the row's height fits the card drawn in
  // it.
  return ZAActivityCell::height(activities().getJsonForIndex(path.row));
}
