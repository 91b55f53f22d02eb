#include "detail/RepasteViews.h"

#include "core/ZEBaseData.h"
#include "frame/UIImage_Category.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/StringNumber.h"

namespace repaste_views {

gfx::Image image(const std::string& name) { return UIImage_Category::imageNamed(name); }

void tileBackground(ui::View& view, const std::string& name) {
  auto tile = std::make_shared<ZATiledImageView>(view.bounds());
  tile->setImage(image(name));
  tile->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tile->setUserInteractionEnabled(false);
  view.insertSubview(tile, 0);
}

void flash(const std::shared_ptr<ui::ProgressHUD>& hud, double seconds) {
  hud->showInKeyWindow();
  if (seconds > 0) hud->hide(true, seconds);
}

std::int64_t currentUid() { return base::toInt64(ZEBaseData::currentUserId()); }

}  // namespace repaste_views
