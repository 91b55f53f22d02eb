/*
 * Runs the settings page that switches the background animation on or off and picks one from a
 * list. The constructor reads the choices, loadView builds the table and the switch, and
 * viewDidLoad sets the switch from the stored type before wiring the table. The current choice
 * lives in ZABgAnimationManager, not here: the switch handler and the cell's delegate call write
 * it there and reload the table, and cellForRow reads it back to place the frame.
 */
#include "frame/ZABgAnimationConfigViewController.h"

#include "core/Utils.h"
#include "core/ZALogService.h"
#include "frame/UIImage_Category.h"
#include "frame/ZABgAnimationManager.h"
#include "frame/ZASttingTableViewCell.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/PropertyList.h"

TAVELO_REGISTER_CLASS(ZABgAnimationConfigViewController);

namespace {
constexpr const char* kSettingCellId = "BgAnimationSettingCell";
constexpr const char* kChooseCellId = "ZABgAnimationChooseCell";
}  // namespace

ZABgAnimationConfigViewController::ZABgAnimationConfigViewController() {
  if (auto path = Utils::getFilePath("bgAnimation.plist"))
    bgAnimationArray_ = base::PropertyList::readArray(*path);
  // A missing or unreadable list becomes an empty array, so the row count and choiceAt can use it
  // without a null check.
  if (!bgAnimationArray_) bgAnimationArray_ = base::Array::make();
}

ui::ViewRef ZABgAnimationConfigViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  gfx::Rect bounds = root->bounds();
  // The page's background is the "bg" picture as a pattern.
  auto background = std::make_shared<ZATiledImageView>(bounds);
  background->setImage(UIImage_Category::imageNamed("bg@2x.png"));
  background->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(background);
  configTableView_ = std::make_shared<ui::TableView>(bounds, ui::TableViewStyle::Grouped);
  configTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  configTableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(configTableView_);
  // Created once with the view and not with a cell, so its state and its handler outlast table
  // reloads. cellForRow places it in the cell that shows section 0.
  animationSwitch_ = std::make_shared<ui::Switch>();
  animationSwitch_->addTarget(
      this, [this](ui::Control& sender) { animationSwitchValueChanged(static_cast<ui::Switch&>(sender)); },
      ui::kValueChanged);
  return root;
}

void ZABgAnimationConfigViewController::viewDidLoad() {
  navigationItem()->setTitle("动画效果");
  // Any type other than kNone counts as on, not just the flower.
  animationSwitch_->setOn(ZABgAnimationManager::sharedInstance().currentAnimationConfigType() !=
                          ZABgAnimationManager::kNone);
  tableWiring_ = ui::wiring(configTableView_, this, this);
  configTableView_->reloadData();
}

void ZABgAnimationConfigViewController::animationSwitchValueChanged(ui::Switch& animationSwitch) {
  auto& manager = ZABgAnimationManager::sharedInstance();
  if (animationSwitch.isOn()) {
    ZALogService::sharedInstance().recordCartoon(std::string("ctopen"));
    // Switching on stores the flower whatever was chosen before, as switching off has overwritten
    // the earlier choice with kNone.
    manager.setBgAnimtionType(ZABgAnimationManager::kFlower);
  } else {
    ZALogService::sharedInstance().recordCartoon(std::string("ctclose"));
    manager.setBgAnimtionType(ZABgAnimationManager::kNone);
  }
  // The visible cells still show the old choice; reloading makes cellForRow read the stored type
  // and move the frame.
  configTableView_->reloadData();
}

void ZABgAnimationConfigViewController::zaBgAnimationChooseCell(ZABgAnimationChooseCell&,
                                                                int chooseAnimationId) {
  ZABgAnimationManager::sharedInstance().setBgAnimtionType(chooseAnimationId);
  configTableView_->reloadData();
}

base::DictionaryRef ZABgAnimationConfigViewController::choiceAt(std::size_t index) const {
  // An index past the end is normal for the last row of an odd count: with 5 choices, row 2 asks
  // for 4 and 5, and the null for 5 hides the right button.
  if (index >= bgAnimationArray_->count()) return nullptr;
  return bgAnimationArray_->at(index).dictionaryValue();
}

int ZABgAnimationConfigViewController::numberOfRows(ui::TableView&, int section) {
  if (section == 0) return 1;
  // Rounds up, two choices to a row: 4 choices give 5 / 2 = 2 rows, 5 give 6 / 2 = 3, and an empty
  // list gives none.
  if (section == 1) return static_cast<int>((bgAnimationArray_->count() + 1) / 2);
  return 0;
}

double ZABgAnimationConfigViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == 0 ? 41 : ZABgAnimationChooseCell::height();
}

double ZABgAnimationConfigViewController::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 20 : 12;
}

ui::ViewRef ZABgAnimationConfigViewController::viewForHeader(ui::TableView&, int) {
  // A blank view, so the header heights act purely as spacing between the sections.
  return std::make_shared<ui::View>();
}

ui::TableViewCellRef ZABgAnimationConfigViewController::cellForRow(ui::TableView& table,
                                                                   ui::IndexPath indexPath) {
  // This call reads the property list from disk, so the value is fetched once and used for
  // whichever cell is built.
  int current = ZABgAnimationManager::sharedInstance().currentAnimationConfigType();
  if (indexPath.section == 0) {
    auto cell = table.dequeueReusableCell<ZASttingTableViewCell>(kSettingCellId);
    if (!cell) cell = std::make_shared<ZASttingTableViewCell>(kSettingCellId);
    cell->setNeedsDisplayArrow(false);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel().setText("开启背景动画");
    double width = animationSwitch_->sizeThatFits({}).width;
    // Sets the left edge so that a switch of its natural width ends at x 297; a width of 51, for
    // example, puts it at 246.
    animationSwitch_->setFrame({297 - width, 7, 79, 27});
    cell->contentView().addSubview(animationSwitch_);
    // Brings the switch up to date after a choice was tapped while it was off, since that path
    // changes only the stored type.
    if (current != ZABgAnimationManager::kNone) animationSwitch_->setOn(true, true);
    return cell;
  }
  auto cell = table.dequeueReusableCell<ZABgAnimationChooseCell>(kChooseCellId);
  if (!cell) cell = std::make_shared<ZABgAnimationChooseCell>(kChooseCellId);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set on new and reused cells alike, as taps reach this page only through the delegate.
  cell->setDelegate(this);
  auto row = static_cast<std::size_t>(indexPath.row);
  // Row r holds choices 2r and 2r + 1, so row 1 shows 2 and 3.
  cell->setLeftInfo(choiceAt(2 * row), choiceAt(2 * row + 1), current);
  return cell;
}
