#pragma once

// A small menu screen of account settings; every row opens the outbox. Its rows
// come from the resource "pListAccountSettingMenu.plist" (array "MenuDict" of
// dictionaries with a "title").

#include <memory>

#include "frame/ZEBaseViewController.h"
#include "platform/ui/TableView.h"

class ZAAccountSettingMenu : public ZEBaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;

  const base::ArrayRef& menuArr() const { return menuArr_; }
  const std::shared_ptr<ui::TableView>& tableMenu() const { return tableMenu_; }

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void didSelectRow(ui::TableView&, ui::IndexPath) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  base::ArrayRef menuArr_ = base::Array::make();
  std::shared_ptr<ui::TableView> tableMenu_;
  base::ScopedObservation tableWiring_;
};
