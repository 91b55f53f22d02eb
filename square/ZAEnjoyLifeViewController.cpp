/*
 * Shows the nearby entry and the server's services as table rows, with the advice line last. A
 * refresh sends a task for the signed-in user; its answer is read back from the data manager,
 * turned into appListArray_ and laid out in the advice row, and the table methods then work from
 * that array. A row index below the array's size is an entry and the one just past it is the
 * advice row, so the methods that take a row compare it with that size before they touch the
 * array.
 */
#include "square/ZAEnjoyLifeViewController.h"

#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZENavigationController.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "platform/base/WeakCallback.h"
#include "square/SquareListData.h"
#include "square/ZAEnjoyLiftTableViewCell.h"

TAVELO_REGISTER_CLASS(ZAEnjoyLifeViewController);

ZAEnjoyLifeViewController::ZAEnjoyLifeViewController() : ZEListScreen({.promptsFailures = true}) {}

std::vector<std::string> ZAEnjoyLifeViewController::listCategories() const {
  return {ZAPlazaGetAppList::kCategory};
}

ui::ViewRef ZAEnjoyLifeViewController::loadView() {
  auto root = ZEListScreen::loadView();
  // The screen keeps this one cell and cellForRow hands it out directly, outside the table's
  // reuse. It has to exist before viewDidLoad, which puts the rich text view inside it.
  moreInfoCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "moreInfoCell");
  moreInfoCell_->setFrame({0, 0, 320, kAdviceRowHeight});
  moreInfoCell_->setBackgroundColor(gfx::Color::clear());
  moreInfoCell_->contentView().setBackgroundColor(gfx::Color::clear());
  moreInfoCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return root;
}

void ZAEnjoyLifeViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("爱生活");
  setPictureLoader(TablePictureLoader::create(
      listTable(), base::weakly(this, &ZAEnjoyLifeViewController::iconOf),
      base::weakly(this, [](ZAEnjoyLifeViewController& me, ui::IndexPath row, int, const gfx::Image& image) {
        if (auto cell = me.cellAt<ZAEnjoyLiftTableViewCell>(row)) cell->setIcon(image);
      })));
  refreshList();
  moreInfoView_ = std::make_shared<Uniview>(moreInfoCell_->contentView().bounds());
  moreInfoCell_->contentView().addSubview(moreInfoView_);
}

// The icon a row still lacks.
std::vector<std::string> ZAEnjoyLifeViewController::iconOf(ui::IndexPath row) const {
  if (row.row >= static_cast<int>(appListArray_.size())) return {};
  const auto& item = appListArray_[row.row];
  // An entry with its own picture gives an empty address instead of its icon.
  return {item->iconImage.isNull() ? item->icon : std::string()};
}

void ZAEnjoyLifeViewController::refreshList() {
  appListTableView().startRefresh(true);
  ZETask::createWithSender(shared_from_this(), std::string_view(ZAPlazaGetAppList::kCategory), 0,
                           ZEBaseData::signedInUid())
      ->addToEngine();
  observeLists();
}

ZEJson ZAEnjoyLifeViewController::storedAnswer() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAPlazaGetAppList::kCategory);
  return data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()) : ZEJson();
}

// An empty array means no answer has been heard yet, so advice left in the store from before does
// not bring up the advice row by itself.
std::string ZAEnjoyLifeViewController::adviceText() const {
  return appListArray_.empty() ? std::string() : std::string(storedAnswer().getStringForKey("advice"));
}

void ZAEnjoyLifeViewController::_buildAppListArray() {
  appListArray_.clear();
  appListArray_.reserve(10);
  // The nearby entry goes in before the answer is looked at, so an answer with no items still
  // gives one row; with three items the array holds four.
  appListArray_.push_back(ZAEnjoyLifeObject::nearbyEntry());
  ZEJson items = storedAnswer().getJsonForKey("data");
  for (std::size_t i = 0; i < items.count(); ++i)
    appListArray_.push_back(ZAEnjoyLifeObject::convertJsonToObj(items.getJsonForIndex(i)));
}

void ZAEnjoyLifeViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  // The array and the advice are rebuilt before the base class handles the answer, so whatever it
  // asks of the table methods comes from the new list.
  _buildAppListArray();
  layOutAdvice();
  ZEListScreen::listAnswered(list, task);
}

void ZAEnjoyLifeViewController::layOutAdvice() {
  // viewDidLoad starts the refresh before it makes this view, so the view can still be null here.
  if (!moreInfoView_) return;
  RichText text(adviceText(), true);
  gfx::Rect printed;
  auto elements = text.generateElements({0, 0, 300, 20}, &printed, gfx::Font::systemFont(12),
                                        gfx::Color::hex(0xB4B4B4), 1, nullptr);
  moreInfoView_->setElements(elements);
  // The frame takes the printed size at the origin, and only then is the view centred in the cell;
  // the other way round, setting the frame would undo the centring.
  moreInfoView_->setFrame({0, 0, printed.width(), printed.height()});
  moreInfoView_->setCenter(moreInfoCell_->contentView().center());
}

int ZAEnjoyLifeViewController::numberOfRows(ui::TableView&, int) {
  // With the nearby entry, three services and an advice line this gives 5, and the advice row is
  // index 4.
  return static_cast<int>(appListArray_.size()) + (_showMoreInfoCell() ? 1 : 0);
}

double ZAEnjoyLifeViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  return path.row < static_cast<int>(appListArray_.size()) ? ZAEnjoyLiftTableViewCell::height()
                                                           : kAdviceRowHeight;
}

ui::TableViewCellRef ZAEnjoyLifeViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (path.row >= static_cast<int>(appListArray_.size())) return moreInfoCell_;
  auto cell = reusableCell<ZAEnjoyLiftTableViewCell>(table, ZAEnjoyLiftTableViewCell::kIdentifier);
  if (!cell) cell = std::make_shared<ZAEnjoyLiftTableViewCell>();
  cell->setTag(path.row);
  cell->setInfo(appListArray_[path.row]);
  if (pictureLoader()) pictureLoader()->rowMade();
  return cell;
}

void ZAEnjoyLifeViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= static_cast<int>(appListArray_.size()) || !context()) return;
  const auto& item = *appListArray_[path.row];
  if (item.style == "local") {
    context()->pushWidget(this, "ZANearbyViewController", base::Value(), true);
    return;
  }
  // Only a number gets as far as the switch; a style such as "abc" opens nothing, and so does a
  // number other than 0 and 1.
  if (!base::isDigits(item.style)) return;
  switch (base::toInt32(item.style)) {
    case 1:
      context()->pushWidget(
          this, "ZAWebViewController",
          base::Value(base::Dictionary::make(
              {{"webTitle", item.name}, {"webUrl", item.url}, {"zoom", false}, {"autoTitle", true}})),
          true);
      return;
    case 0:
      context()->pushWidget(this, "ZASquareWebViewController",
                            base::Value(base::Dictionary::make({{"SQUARE_WEB_VIEW_DISPLAY_TITLE", item.name},
                                                                {"SQUARE_WEB_VIEW_URL", item.url}})),
                            true);
      return;
    default:
      return;
  }
}
