/*
 * Shows two segmented controls, gender and online state, set from the stored preferences, and
 * writes each touched index back under the matching key. A control's tag links it to its key. The
 * connections list raises its need-refresh flag before opening this screen, so it loads again on
 * return and no direct call back to it is needed.
 */
#include "friends/ZAConnectionScreenViewController.h"

#include "frame/ScreenImages.h"
#include "friends/ConnectionData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"

TAVELO_REGISTER_CLASS(ZAConnectionScreenViewController);

namespace {

std::shared_ptr<ui::Label> heading(const gfx::Rect& frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setTextColor(gfx::Color::black());
  label->setFont(gfx::Font::systemFont(14));
  label->setShadowColor(gfx::Color::white());
  label->setShadowOffset({0, 1});
  label->setText(text);
  return label;
}

}  // namespace

void ZAConnectionScreenViewController::viewDidLoad() {
  navigationItem()->setTitle("筛选");
  screen_images::tileBackground(*view(), "bg@2x.png");
  auto& prefs = base::Preferences::standard();
  // The stored numbers are used directly as segment indexes.
  int gender = static_cast<int>(prefs.getInt(ZAConnectionListData::kGenderKey));
  int online = static_cast<int>(prefs.getInt(ZAConnectionListData::kOnlineKey));
  // Makes a control, adds it to the view and returns it for the member. The tag must be one that
  // segmentedControlTouchedAtIndex knows, or touches are not stored.
  auto control = [this](const gfx::Rect& frame, int tag, int selected, std::vector<std::string> titles,
                        std::vector<std::string> backgrounds) {
    auto c = std::make_shared<ZASegmentedControl>(frame);
    c->setDelegate(this);
    c->setTag(tag);
    c->setSelectedIndex(selected);
    c->setTitlesArray(std::move(titles));
    c->setBgImagesArray(std::move(backgrounds));
    view()->addSubview(c);
    return c;
  };
  view()->addSubview(heading({8, 10, 300, 16}, "想查看的用户"));
  // The order of the titles is the stored meaning: 0 is 全部, 1 is 男, 2 is 女. Reordering them would
  // change what a saved value selects.
  genderControl_ =
      control({8, 34, 304, 34}, kGenderTag, gender, {"全部", "男", "女"},
              {"second contacts_3btn_left", "second contacts_3btn_middle", "second contacts_3btn_right"});
  view()->addSubview(heading({8, 75, 300, 16}, "在线状态"));
  // Index 1, 在线, is what the connections list writes each time it is set up, so that segment is
  // selected on a first visit.
  onlineControl_ = control({8, 100, 304, 34}, kOnlineTag, online, {"全部", "在线"},
                           {"second contacts_2btn_left", "second contacts_2btn_right"});
}

void ZAConnectionScreenViewController::segmentedControlTouchedAtIndex(ZASegmentedControl& control,
                                                                      int index) {
  const char* key = control.tag() == kGenderTag   ? ZAConnectionListData::kGenderKey
                    : control.tag() == kOnlineTag ? ZAConnectionListData::kOnlineKey
                                                  : nullptr;
  // A control with an unknown tag has no key, and its touch is ignored.
  if (!key) return;
  auto& prefs = base::Preferences::standard();
  (void)prefs.set(key, static_cast<long long>(index));
  (void)prefs.synchronize();
}
