/*
 * Builds one menu row from stacked views and switches its parts by hiding them. reloadData fills
 * title and icons, setSelected moves the highlight, and setNotice shows either the plain label or
 * the bubble, hiding the other form. The birthday strip works differently: its views are created
 * for each new list, marked with a tag, and removed by that tag before the next strip is built.
 */
#include "frame/ZADashboardViewCell.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageDownloader.h"

namespace {

constexpr gfx::Color kTitleSelected = gfx::Color::hex(0xFFFFFF);
constexpr gfx::Color kTitleNormal = gfx::Color::hex(0xB4B4B4);
constexpr gfx::Color kNoticeText = gfx::Color::hex(0x8C8C8C);
// The row view is 320 wide, but its highlight and long separator stop here.
constexpr double kVisibleWidth = 271;

// An image view that shows the picture of a URL once the image cache has it.
class UrlImageView : public ui::ImageView, public ui::ImageDownloaderDelegate {
 public:
  using ui::ImageView::ImageView;
  ~UrlImageView() override { ui::ImageDownloader::shared().cancelForDelegate(this); }
  void setImageUrl(const std::string& url) {
    ui::ImageDownloader::shared().cancelForDelegate(this);
    // Recorded before the empty check, so an empty address also disowns a result still on its way.
    url_ = url;
    if (url.empty()) return;
    ui::ImageDownloader::shared().download(url, base::sharedFrom<ui::ImageDownloaderDelegate>(this));
  }
  void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) override {
    // A result for an address that has since been replaced is ignored.
    if (result.url == url_) setImage(result.image);
  }

 private:
  std::string url_;
};

std::shared_ptr<ui::Label> makeLabel(const gfx::Rect& frame, double fontSize, gfx::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(gfx::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setBackgroundColor(gfx::Color::clear());
  return label;
}

}  // namespace

std::shared_ptr<ZADashboardViewCell> ZADashboardViewCell::instanceWithNib(double height) {
  return std::make_shared<ZADashboardViewCell>(gfx::Rect(0, 0, 320, height));
}

ZADashboardViewCell::ZADashboardViewCell(const gfx::Rect& frame) : ui::View(frame) {
  const double h = frame.size.height;
  setBackgroundColor(gfx::Color::clear());
  // Added first, so the highlight lies beneath the icon and the texts.
  imageViewOfSelectedBackground_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, kVisibleWidth, h));
  imageViewOfSelectedBackground_->setBackgroundColor(gfx::Color::hex(0x000000, 0.28));
  addSubview(imageViewOfSelectedBackground_);
  butonOfTitle_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(12, (h - 30) / 2, 30, 30));
  addSubview(butonOfTitle_);
  labelOfTitle_ = makeLabel({52, 0, 140, h}, 16, kTitleNormal);
  addSubview(labelOfTitle_);
  labelOfNotice_ = makeLabel({130, 0, kNoticeRightEdge - 130, h}, 12, kNoticeText);
  labelOfNotice_->setTextAlignment(ui::TextAlignment::Right);
  addSubview(labelOfNotice_);
  // The smallest bubble: 19 wide from x = 241 to 260, centred in the row's height. setNotice
  // widens it to the left.
  imageViewOfNoticeBackGround_ =
      std::make_shared<ui::ImageView>(gfx::Rect(kNoticeRightEdge - 19, (h - 19) / 2, 19, 19));
  // Caps of 9 on a 19-point bubble leave one point in the middle to stretch, so the round ends
  // keep their shape.
  imageViewOfNoticeBackGround_->setImage(
      ui::BundleImages::named("message_prompted_icon_bg@2x.png").stretchable(9, 9));
  addSubview(imageViewOfNoticeBackGround_);
  labelOfRedBgNotice_ = makeLabel(imageViewOfNoticeBackGround_->frame(), 12, gfx::Color::white());
  labelOfRedBgNotice_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(labelOfRedBgNotice_);
  imageViewsidebar_ = std::make_shared<ui::ImageView>(gfx::Rect(12, h - 1, kVisibleWidth - 24, 1));
  imageViewsidebar_->setBackgroundColor(gfx::Color::hex(0x3A3A3A));
  addSubview(imageViewsidebar_);
  longSideBar_ = std::make_shared<ui::ImageView>(gfx::Rect(0, h - 1, kVisibleWidth, 1));
  longSideBar_->setBackgroundColor(gfx::Color::hex(0x3A3A3A));
  addSubview(longSideBar_);
  // As loaded: no notice shown, not selected.
  labelOfNotice_->setHidden(true);
  imageViewOfNoticeBackGround_->setHidden(true);
  labelOfRedBgNotice_->setHidden(true);
  setSelected(false);
}

void ZADashboardViewCell::reloadData(const base::DictionaryRef& row) {
  auto text = [&](const char* key) {
    // The conditional yields a temporary, and binding it to the reference keeps it alive to the
    // end of the lambda. A null row, a missing key or a value that is not a string gives empty
    // text.
    const base::Value& v = row ? row->get(key) : base::Value();
    return v.isString() ? v.stringValue() : std::string();
  };
  labelOfTitle_->setText(text("Title"));
  std::string icon = text("Image"), pressed = text("Imagepress");
  // An empty name sets an empty image, so the icon of an earlier row dictionary does not remain.
  butonOfTitle_->setImage(icon.empty() ? gfx::Image() : ui::BundleImages::named(icon), ui::kStateNormal);
  butonOfTitle_->setImage(pressed.empty() ? gfx::Image() : ui::BundleImages::named(pressed),
                          ui::kStateSelected);
}

void ZADashboardViewCell::setNotice(const std::string& text, bool labelOrRedNotice) {
  if (labelOrRedNotice) {
    labelOfNotice_->setText(text);
    labelOfNotice_->setHidden(false);
    imageViewOfNoticeBackGround_->setHidden(true);
    labelOfRedBgNotice_->setHidden(true);
    return;
  }
  double w = gfx::TextMeasurer::current()->width(labelOfRedBgNotice_->font(), text);
  // Text up to 10 wide keeps the 19-point bubble; wider text gets 14 points of padding. A width of
  // 12 gives 26, so the bubble runs from x = 234 to 260.
  double width = w > 10 ? w + 14 : 19;
  gfx::Rect bubble = imageViewOfNoticeBackGround_->frame();
  imageViewOfNoticeBackGround_->setFrame(
      {kNoticeRightEdge - width, bubble.origin.y, width, bubble.size.height});
  labelOfRedBgNotice_->setText(text);
  // Copied after the bubble has its new frame, then moved one point down from the bubble's centre.
  labelOfRedBgNotice_->setFrame(imageViewOfNoticeBackGround_->frame());
  gfx::Point center = imageViewOfNoticeBackGround_->center();
  labelOfRedBgNotice_->setCenter({center.x, center.y + 1});
  labelOfNotice_->setHidden(true);
  imageViewOfNoticeBackGround_->setHidden(false);
  labelOfRedBgNotice_->setHidden(false);
}

void ZADashboardViewCell::clearNotice() {
  // Hides the views but keeps their texts; setNotice writes the text anew before showing one.
  labelOfNotice_->setHidden(true);
  imageViewOfNoticeBackGround_->setHidden(true);
  labelOfRedBgNotice_->setHidden(true);
}

void ZADashboardViewCell::setSelected(bool selected) {
  selected_ = selected;
  butonOfTitle_->setSelected(selected);
  labelOfTitle_->setTextColor(selected ? kTitleSelected : kTitleNormal);
  imageViewOfSelectedBackground_->setHidden(!selected);
}

void ZADashboardViewCell::clearViews() {
  // Taken out rather than hidden: the birthday poll repeats every few seconds, and
  // hidden views would pile up in the row for as long as the process runs.
  std::vector<ui::ViewRef> earlier;
  // Collected first, because removing a view changes the list this loop walks.
  for (const auto& sub : subviews())
    if (sub->tag() == kBirthViewTag) earlier.push_back(sub);
  for (const auto& view : earlier) view->removeFromSuperview();
}

void ZADashboardViewCell::setBirthNotice(const base::ArrayRef& list) {
  clearViews();
  // A null list counts as zero, and entries past the second are not shown.
  const int b = list ? static_cast<int>(std::min<std::size_t>(list->count(), 2)) : 0;
  for (int i = 0; i < b; ++i) {
    // Avatars sit 34 points apart and the last one starts at x = 236. One avatar stands at 236;
    // two stand at 202 and 236.
    auto avatar = std::make_shared<UrlImageView>(gfx::Rect(270 - 34.0 * b + 34.0 * i, 5, 30, 30));
    avatar->setBackgroundColor(gfx::Color::clear());
    avatar->setTag(kBirthViewTag);
    avatar->layer().cornerRadius = 5;
    avatar->layer().borderWidth = 1;
    avatar->layer().borderColor = gfx::Color::clear();
    avatar->setClipsToBounds(true);
    addSubview(avatar);
    const auto& item = list->at(i).dictionaryValue();
    const base::Value& logo = item ? item->get("flogo") : base::Value();
    avatar->setImageUrl(logo.isString() ? logo.stringValue() : std::string());
  }
  // The 60-point label ends where the first avatar begins: for two avatars it covers x = 142 to
  // 202, for one 176 to 236. With no entries it stands alone at 210.
  auto label = makeLabel({210 - 34.0 * b, 10, 60, 20}, 12, labelOfNotice_->textColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText("生日好友");
  // The tag is what lets clearViews find this label and the avatars later.
  label->setTag(kBirthViewTag);
  addSubview(label);
}
