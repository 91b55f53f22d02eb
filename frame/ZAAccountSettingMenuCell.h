#pragma once

// One row of the account setting menu: its title.

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZAAccountSettingMenuCell : public ui::View {
 public:
  static constexpr double kHeight = 44;

  ZAAccountSettingMenuCell();
  // Sets the title from the row's "title".
  void loadInfo(const base::Value& row);
  ui::Label& label_title() { return *label_title_; }

 private:
  std::shared_ptr<ui::Label> label_title_;
};
