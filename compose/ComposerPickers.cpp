/*
 * Gives the composers stateless helpers around screens that are created by class name through the
 * registry and used through their presenting interfaces. Because a class may not be available,
 * each creation is checked for null, and callers get null or an unchanged view instead of a
 * screen. Pictures pass between the screens as a dictionary that pictureOf unpacks, and places as
 * a dictionary that is empty until one is chosen.
 */
#include "compose/ComposerPickers.h"

#include <string>
#include <vector>

#include "platform/base/ClassRegistry.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace composer_pickers {

// A null dictionary, a missing entry and an entry of another type all come out as a null image, so
// callers need only test isNull().
gfx::Image pictureOf(const base::DictionaryRef& info) {
  if (!info) return {};
  auto object = info->get("image").objectAs<gfx::ImageObject>();
  return object ? object->image() : gfx::Image();
}

std::shared_ptr<ui::ViewController> filterPicture(const gfx::Image& picture,
                                                  const std::shared_ptr<ui::ViewController>& from,
                                                  std::weak_ptr<ProcessPhotoDelegate> delegate) {
  auto filter = base::ClassRegistry::createAs<ZAProcessPhotoPresenting>("ProcessPhotoController");
  if (!filter) return nullptr;
  // A null picture has no size to ask for, so an empty size goes with it.
  return filter->processPhoto(picture, from, false, std::move(delegate),
                              picture.isNull() ? gfx::Size{} : picture.size());
}

std::shared_ptr<ui::ViewController> filterCameraPicture(ui::ViewController& camera,
                                                        const base::DictionaryRef& info,
                                                        const std::shared_ptr<ui::ViewController>& from,
                                                        std::weak_ptr<ProcessPhotoDelegate> delegate) {
  // The camera is dismissed first, so that the filter can be presented from `from` and not on top
  // of a closing camera.
  camera.dismissViewController(false);
  return filterPicture(pictureOf(info), from, std::move(delegate));
}

std::shared_ptr<ui::ActionSheet> choosePlace(const base::Dictionary& current,
                                             const std::shared_ptr<ui::ViewController>& from,
                                             std::weak_ptr<ZALBSDetailControllerDelegate> delegate,
                                             ui::ActionSheetDelegate* sheetDelegate, int tag) {
  if (current.empty()) {
    if (auto picker = base::ClassRegistry::createAs<ZALBSDetailPresenting>("ZALBSDetailController"))
      picker->presentFromController(from, std::move(delegate), true);
    // Null means that there is no sheet to keep, whether or not the picker could be opened.
    return nullptr;
  }
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return nullptr;
  auto sheet = std::make_shared<ui::ActionSheet>("", sheetDelegate, "取消", "",
                                                 std::vector<std::string>{"重新选择位置", "移除位置"});
  // The tag is set before the sheet is shown, so the delegate can tell this sheet from others when
  // a button is pressed.
  sheet->setTag(tag);
  sheet->showInView(*window);
  return sheet;
}

void closePlacePicker(ui::ViewController& picker) {
  // With two or more controllers on the stack the picker was pushed, and popping returns to the
  // one below. With one, the picker is the root and cannot be popped, so the whole presentation is
  // dismissed.
  if (auto* navigation = picker.navigationController();
      navigation && navigation->viewControllers().size() > 1)
    navigation->popViewController(true);
  else
    picker.dismissViewController(true);
}

void showPlaceOnMap(std::shared_ptr<ui::View>& map, ui::View& parent, const gfx::Rect& frame,
                    const base::DictionaryRef& place) {
  // `map` belongs to the caller and is filled once; later calls ignore `frame` and `parent`. If
  // the map class cannot be created it stays null, and the next call tries again.
  if (!map) {
    auto made = base::ClassRegistry::createAs<ZEMapViewShowing>("ZEMapView");
    map = made;
    if (made) {
      made->setFrame(frame);
      made->setUserInteractionEnabled(false);
      parent.addSubview(made);
    }
  }
  if (auto shown = std::dynamic_pointer_cast<ZEMapViewShowing>(map)) {
    // A reused map may have been hidden since the last place, so it is shown again each time.
    shown->setHidden(false);
    shown->setAnnotations(base::Array::make({base::Value(place)}));
  }
}

}  // namespace composer_pickers
