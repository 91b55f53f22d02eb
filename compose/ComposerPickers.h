#pragma once

// What the composers share when they open the photo filter and the place picker,
// and when they show a chosen place (their one-picture flow is ComposerPhotoFlow).

#include <memory>

#include "compose/ZAComposerHooks.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace ui {
class ActionSheet;
class ActionSheetDelegate;
class View;
class ViewController;
}  // namespace ui

namespace composer_pickers {

// The picture a camera, album or filter hands back ({"image": gfx::ImageObject}).
gfx::Image pictureOf(const base::DictionaryRef& info);

// The photo filter screen on the picture, presented from `from` without animation;
// null when there is no filter screen.
std::shared_ptr<ui::ViewController> filterPicture(const gfx::Image& picture,
                                                  const std::shared_ptr<ui::ViewController>& from,
                                                  std::weak_ptr<ProcessPhotoDelegate> delegate);

// Closes the camera and hands its picture to the filter screen, which answers the
// filter (null when there is none: the caller uses the picture as it is).
std::shared_ptr<ui::ViewController> filterCameraPicture(ui::ViewController& camera,
                                                        const base::DictionaryRef& info,
                                                        const std::shared_ptr<ui::ViewController>& from,
                                                        std::weak_ptr<ProcessPhotoDelegate> delegate);

// Without a place yet, opens the place picker; with one, shows the sheet that
// chooses again or removes it (tagged `tag`) and answers it.
std::shared_ptr<ui::ActionSheet> choosePlace(const base::Dictionary& current,
                                             const std::shared_ptr<ui::ViewController>& from,
                                             std::weak_ptr<ZALBSDetailControllerDelegate> delegate,
                                             ui::ActionSheetDelegate* sheetDelegate, int tag);

// Closes the place picker, pushed or presented.
void closePlacePicker(ui::ViewController& picker);

// Shows the place on the composer's small map, made at `frame` in `parent` the first time.
void showPlaceOnMap(std::shared_ptr<ui::View>& map, ui::View& parent, const gfx::Rect& frame,
                    const base::DictionaryRef& place);

}  // namespace composer_pickers
