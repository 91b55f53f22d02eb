/*
 * Keeps the chosen place as a private dictionary and drives the bar, the small map and the upload
 * arguments from it. info_ is never left null by choose, clear or forget: an empty dictionary
 * stands for no place, which is also how choose() decides between picker and sheet.
 */
#include "compose/ComposerPlace.h"

#include "compose/ComposerPickers.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZEJson.h"
#include "platform/ui/ActionSheet.h"

std::shared_ptr<ui::ActionSheet> ComposerPlace::choose(const std::shared_ptr<ui::ViewController>& composer,
                                                       std::weak_ptr<ZALBSDetailControllerDelegate> delegate,
                                                       ui::ActionSheetDelegate* sheetDelegate,
                                                       int tag) const {
  return composer_pickers::choosePlace(*info_, composer, std::move(delegate), sheetDelegate, tag);
}

void ComposerPlace::show(const base::DictionaryRef& place) {
  if (!place) return;
  // The deep copy keeps later changes to the picker's dictionary out of the composer's place.
  info_ = base::Value(place).deepCopy(true).dictionaryValue();
  // The bar's ground is dereferenced here, so setBar() must come before the first place is shown.
  composer_pickers::showPlaceOnMap(map_, *bar_.ground, mapFrame_, info_);
  bar_.showPlace(std::string(ZEJson::jsonWithObject(base::Value(place)).getStringForKey("name")),
                 openHeight_);
}

void ComposerPlace::clear() {
  forget();
  bar_.clear(map_.get());
}

// A new dictionary replaces the old one instead of emptying it, so anyone still holding the
// earlier place keeps it intact.
void ComposerPlace::forget() { info_ = base::Dictionary::make(); }

void ComposerPlace::addUploadArguments(base::Dictionary& args) const {
  if (info_->empty()) return;
  ZEJson place = ZEJson::jsonWithObject(base::Value(info_));
  args.set(ZAUploadDataRecord::kLocation, place.getStringForKey("name"));
  // In the place x is the longitude and y the latitude: x "116.4" and y "39.9" go out as latitude
  // 39.9 and longitude 116.4.
  args.set(ZAUploadDataRecord::kLat, place.getStringForKey("y"));
  args.set(ZAUploadDataRecord::kLon, place.getStringForKey("x"));
}
