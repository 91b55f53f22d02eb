/*
 * Shows a table that fills the screen, with rows read from a property list, and opens the upload
 * queue on a tap. loadView creates the table, viewDidLoad reads the rows and then wires the table
 * to this object, and the data source methods index menuArr_ from there on. viewDidUnload drops
 * the wiring and the table but keeps the rows.
 */
#include "frame/ZAAccountSettingMenu.h"

#include <string>

#include "core/Utils.h"
#include "frame/ZAAccountSettingMenuCell.h"
#include "frame/ZAUploadQueueViewController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/PropertyList.h"

TAVELO_REGISTER_CLASS(ZAAccountSettingMenu);

ui::ViewRef ZAAccountSettingMenu::loadView() {
  auto root = ZEBaseViewController::loadView();
  tableMenu_ = std::make_shared<ui::TableView>(root->bounds());
  tableMenu_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tableMenu_);
  return root;
}

void ZAAccountSettingMenu::viewDidLoad() {
  // Starts from an empty array, so a missing file, a failed read or a "MenuDict" that isn't an
  // array gives a table without rows instead of a null menuArr_.
  menuArr_ = base::Array::make();
  if (auto path = Utils::getFilePath("pListAccountSettingMenu.plist")) {
    if (auto menu = base::PropertyList::readDictionary(*path)) {
      const auto& rows = menu->get("MenuDict");
      if (rows.isArray()) menuArr_ = rows.arrayValue();
    }
  }
  // Wired only once the rows are in place, because numberOfRows dereferences menuArr_.
  tableWiring_ = ui::wiring(tableMenu_, this, this);
  tableMenu_->reloadData();
}

void ZAAccountSettingMenu::viewDidUnload() {
  // The wiring goes first, while the table it connects still exists.
  tableWiring_.reset();
  tableMenu_.reset();
  ZEBaseViewController::viewDidUnload();
}

bool ZAAccountSettingMenu::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  return true;
}

void ZAAccountSettingMenu::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  setupDesktopNavigationItem();
}

int ZAAccountSettingMenu::numberOfRows(ui::TableView&, int) { return static_cast<int>(menuArr_->count()); }

double ZAAccountSettingMenu::heightForRow(ui::TableView&, ui::IndexPath) {
  // Builds a temporary row just to read its height, which its constructor fixes at kHeight, so 44
  // points.
  return ZAAccountSettingMenuCell().frame().height();
}

// Rows are few and never reused: each gets an identifier of its own.
ui::TableViewCellRef ZAAccountSettingMenu::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1,
                                                  "CellItem_" + std::to_string(indexPath.row));
  auto row = std::make_shared<ZAAccountSettingMenuCell>();
  row->loadInfo(menuArr_->at(static_cast<std::size_t>(indexPath.row)));
  cell->contentView().addSubview(row);
  return cell;
}

void ZAAccountSettingMenu::didSelectRow(ui::TableView&, ui::IndexPath) {
  ZAUploadQueueViewController::presentFromContainer();
}
