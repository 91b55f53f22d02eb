#pragma once

// The place of the record and voice composers: the one the place picker handed
// over, shown on the place bar with a small map, and put into the record upload.
// The composer opens the picker (or, with a place, the sheet that picks again or
// removes it) through choose() and hands the picker's place to show().
//
// Main thread only.

#include <memory>

#include "compose/ComposeViews.h"
#include "compose/ZAComposerHooks.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace ui {
class ActionSheet;
class ActionSheetDelegate;
class ViewController;
}  // namespace ui

class ComposerPlace {
 public:
  // The map goes at `mapFrame` on the bar's ground; with a place the bar is
  // `openHeight` high.
  ComposerPlace(const gfx::Rect& mapFrame, double openHeight)
      : mapFrame_(mapFrame), openHeight_(openHeight) {}

  const compose_views::PlaceBar& bar() const { return bar_; }
  void setBar(compose_views::PlaceBar bar) { bar_ = std::move(bar); }
  ui::View* map() const { return map_.get(); }
  // The chosen place, empty for none.
  const base::DictionaryRef& info() const { return info_; }

  // Without a place, opens the picker; with one, shows the sheet tagged `tag`
  // and answers it (the composer keeps it).
  std::shared_ptr<ui::ActionSheet> choose(const std::shared_ptr<ui::ViewController>& composer,
                                          std::weak_ptr<ZALBSDetailControllerDelegate> delegate,
                                          ui::ActionSheetDelegate* sheetDelegate, int tag) const;
  // A copy of the place, on the bar and the map (nothing for none).
  void show(const base::DictionaryRef& place);
  // No place, none shown.
  void clear();
  // Forgets the place without changing what is shown (before picking again).
  void forget();
  // The place's name, latitude and longitude as the record upload takes them.
  void addUploadArguments(base::Dictionary& args) const;

 private:
  gfx::Rect mapFrame_;
  double openHeight_;
  compose_views::PlaceBar bar_;
  std::shared_ptr<ui::View> map_;
  base::DictionaryRef info_ = base::Dictionary::make();
};
