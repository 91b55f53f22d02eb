/*
 * Turns one item's JSON into a laid-out header and keeps its height in step with its content.
 * setHeaderData copies the JSON and reloadHeaderData lays it out, tells the delegate the new
 * frame, fills the element view and starts the missing picture downloads; a finished picture sets
 * a short timer that runs the same reload again. A change of the visitor strip reports a new frame
 * by the same delegate call. A tab tap asks the delegate first and changes the tabs only when it
 * agrees. The setters for data and counts call view() first, so that the subviews exist.
 */
#include "detail/ZACommonFinalHeaderController.h"

#include "core/FeedKind.h"
#include "feed/FeedElements.h"
#include "feed/ZADynamicFinalModel2UI.h"
#include "layout/Uniview.h"
#include "layout/UniviewValue.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr gfx::Color kSelectedText = gfx::Color::hex(0x333333);
constexpr gfx::Color kPlainText = gfx::Color::hex(0xB4B4B4);

const gfx::Image& image(const char* name) { return FeedElements::bundleImage(name); }

}  // namespace

ZACommonFinalHeaderController::ZACommonFinalHeaderController() = default;

// The gap goes in front of "99+" as well as in front of a number, and a count below zero is
// written as it is.
std::string ZACommonFinalHeaderController::countText(const char* word, int count, const char* gap) {
  return std::string(word) + gap + (count < 100 ? std::to_string(count) : std::string("99+"));
}

// The downloader is shared and outlives the header, so its downloads for this delegate are
// cancelled here along with the pending reload.
ZACommonFinalHeaderController::~ZACommonFinalHeaderController() {
  reload_.cancel();
  ui::ImageDownloader::shared().cancelForDelegate(this);
}

ui::ViewRef ZACommonFinalHeaderController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect{0, 0, kWidth, kSwitchBarHeight});
  root->setBackgroundColor(gfx::Color::clear());
  // Element view and visitor strip start 0 high; until the first layout the root is just the 40
  // point switch bar.
  headerUniview_ = std::make_shared<Uniview>(gfx::Rect{0, 0, kWidth, 0});
  headerUniview_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(headerUniview_);
  visitorListController_ = std::make_shared<ZAVisitorListController>(gfx::Rect{0, 0, kWidth, 0});
  root->addSubview(visitorListController_);

  // The switch bar stays at the header's bottom edge whatever its height.
  listSwitchContainer_ = std::make_shared<ui::View>(gfx::Rect{0, 0, kWidth, kSwitchBarHeight});
  listSwitchContainer_->setAutoresizingMask(ui::kFlexibleTopMargin | ui::kFlexibleWidth);
  listSwitchContainer_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(listSwitchContainer_);
  // x is the left edge of a tab. For the comment tab at 49 the icon lands at 63 and the label at
  // 85, and the 101 wide button ends at 150, exactly where the forward tab begins.
  auto makeTab = [&](double x, int iconTag, std::shared_ptr<ui::Button>& button,
                     std::shared_ptr<ui::ImageView>& icon, std::shared_ptr<ui::Label>& label) {
    button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame({x, 0, 101, kSwitchBarHeight - 3});
    listSwitchContainer_->addSubview(button);
    icon = std::make_shared<ui::ImageView>(gfx::Rect{x + 14, 10, 18, 18});
    icon->setTag(iconTag);
    listSwitchContainer_->addSubview(icon);
    label = std::make_shared<ui::Label>(gfx::Rect{x + 36, 9, 62, 20});
    label->setFont(gfx::Font::systemFont(14));
    label->setBackgroundColor(gfx::Color::clear());
    listSwitchContainer_->addSubview(label);
  };
  makeTab(kCommentCursorX, kCommentIconTag, commentBtn_, commentIcon_, commentLabel_);
  makeTab(kForwardCursorX, kForwardIconTag, forwardBtn_, forwardIcon_, forwardLabel_);
  cursorImage_ = std::make_shared<ui::ImageView>(gfx::Rect{kCommentCursorX, kSwitchBarHeight - 3, 101, 3});
  cursorImage_->setBackgroundColor(gfx::Color::hex(0xD6413A));
  listSwitchContainer_->addSubview(cursorImage_);
  // Inserted at index 0 to lie behind the cursor, which covers y 37 to 40 and so hides the rule's
  // one point at y 39 under the selected tab.
  auto rule = std::make_shared<ui::View>(gfx::Rect{8, kSwitchBarHeight - 1, 304, 1});
  rule->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  listSwitchContainer_->insertSubview(rule, 0);
  return root;
}

void ZACommonFinalHeaderController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  commentBtn_->addTarget(this, base::weakly(this, &ZACommonFinalHeaderController::commentClicked),
                         ui::kTouchUpInside);
  forwardBtn_->addTarget(this, base::weakly(this, &ZACommonFinalHeaderController::forwardClicked),
                         ui::kTouchUpInside);
  visitorDelegation_ = base::delegation(visitorListController_, this);
  setCommentCount(0);
  setForwardCount(0);
  // selectedBtnType_ survives an unload while a new cursor starts under the comment tab, so both
  // tab and cursor are put back to the kept choice.
  selectTab(selectedBtnType_);
  cursorImage_->setFrame({selectedBtnType_ == 0 ? kCommentCursorX : kForwardCursorX,
                          cursorImage_->frame().y(), cursorImage_->frame().width(),
                          cursorImage_->frame().height()});
}

void ZACommonFinalHeaderController::viewDidUnload() {
  headerUniview_.reset();
  // The link to the strip is dropped before the strip itself. headerData_ and selectedBtnType_ are
  // kept for the next time the view is built.
  visitorDelegation_.reset();
  visitorListController_.reset();
  listSwitchContainer_.reset();
  commentBtn_.reset();
  forwardBtn_.reset();
  commentLabel_.reset();
  forwardLabel_.reset();
  commentIcon_.reset();
  forwardIcon_.reset();
  cursorImage_.reset();
  ZEBaseViewController::viewDidUnload();
}

// Icons and labels are siblings of the buttons, not their content, so their look is switched by
// hand. The cursor is not touched; callers move it.
void ZACommonFinalHeaderController::selectTab(int type) {
  commentBtn_->setSelected(type == 0);
  forwardBtn_->setSelected(type != 0);
  commentLabel_->setTextColor(type == 0 ? kSelectedText : kPlainText);
  forwardLabel_->setTextColor(type == 0 ? kPlainText : kSelectedText);
  commentIcon_->setImage(
      image(type == 0 ? "dynamicfinal_comment_icon_pressed@2x.png" : "dynamicfinal_comment_icon@2x.png"));
  forwardIcon_->setImage(
      image(type == 0 ? "dynamicfinal_forward_icon@2x.png" : "dynamicfinal_forward_icon_pressed@2x.png"));
}

void ZACommonFinalHeaderController::setHeaderData(const base::Value& data) {
  view();
  // A deep copy, because the delayed reload reads it again later and must not see changes the
  // caller makes to its own JSON meanwhile.
  headerData_ = data.deepCopy();
  reloadHeaderData(false);
}

// Takes the strip's height as an argument because a size change is announced before the strip has
// its new frame. The sum loses its fraction: 200.6 + 60 + 40 gives 300.
int ZACommonFinalHeaderController::headerHeight(double stripHeight) const {
  return static_cast<int>(headerUniview_->frame().height() + stripHeight +
                          listSwitchContainer_->frame().height());
}

// Null tells reloadHeaderData to leave the header as it is; an empty dictionary lets it go on,
// with no elements to set and an empty download list.
base::DictionaryRef ZACommonFinalHeaderController::layoutItem(const ZEJson& item) {
  switch (feedKindOf(item)) {
    case FeedKind::kPhoto:
      return ZADynamicFinalModel2UI::photoFinalHeader(item);
    case FeedKind::kRecord:
      return item.getStringForKey("ntypename") == "audio" ? ZADynamicFinalModel2UI::audioFinalHeader(item)
                                                          : ZADynamicFinalModel2UI::recordFinalHeader(item);
    case FeedKind::kCheckIn:
      forwardBtn_->setHidden(true);
      forwardIcon_->setHidden(true);
      forwardLabel_->setHidden(true);
      return ZADynamicFinalModel2UI::checkinFinalHeader(item);
    case FeedKind::kForward: {
      int kind = item.getIntForKey("ntypename");
      // ntypename can also be text, as in "audio" for a record, so the number counts only when the
      // field really holds an int.
      if (item.haveIntValueForKey("ntypename") && (kind == 1 || kind == 6))
        return ZADynamicFinalModel2UI::forwardAlbumPhotoFinalHeader(item);
      return base::Dictionary::make();
    }
    default:
      return nullptr;
  }
}

void ZACommonFinalHeaderController::reloadHeaderData(bool animated) {
  view();
  // This run replaces a delayed one, so a pending timer is dropped.
  reload_.cancel();
  base::DictionaryRef layout = layoutItem(ZEJson::jsonWithObject(headerData_));
  if (!layout) return;
  gfx::Size size = UniviewValue::size(*layout, "size");
  headerUniview_->setFrame({0, 0, size.width, size.height});
  gfx::Rect strip = visitorListController_->frame();
  visitorListController_->setFrame({strip.x(), size.height, strip.width(), strip.height()});
  int h = static_cast<int>(size.height + strip.height() + listSwitchContainer_->frame().height());
  // The page hears of the new height before the elements change.
  if (delegate_)
    delegate_->headerControllerWillChangeViewFrame(*this, {0, 0, kWidth, static_cast<double>(h)}, animated);
  if (layout->get("elements").isArray()) headerUniview_->setElements(layout->get("elements").arrayValue());
  // Replaced by an empty array rather than null, since loadImages dereferences it.
  if (layout->get("downloads_url").isArray())
    taskImageDownloadUrls_ = layout->get("downloads_url").arrayValue();
  else
    taskImageDownloadUrls_ = base::Array::make();
  loadImages();
}

void ZACommonFinalHeaderController::loadImages() {
  auto& downloader = ui::ImageDownloader::shared();
  downloader.cancelForDelegate(this);
  bool anyCached = false;
  auto me = base::sharedFrom<ZACommonFinalHeaderController>(this);
  for (const auto& url : *taskImageDownloadUrls_) {
    if (!url.isString()) continue;
    std::string u(url.stringValue());
    if (downloader.cache().imageFromKey(u))
      anyCached = true;
    else
      downloader.download(u, std::static_pointer_cast<ui::ImageDownloaderDelegate>(me),
                          ui::kImageDownloadRetryFailed);
  }
  if (anyCached) reloadLater();
}

void ZACommonFinalHeaderController::reloadLater() {
  reload_.cancel();
  reload_ = base::Timer::after(
      0.5, base::weakly(this, [](ZACommonFinalHeaderController& me) { me.reloadHeaderData(true); }));
}

void ZACommonFinalHeaderController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                             const ui::ImageDownloadResult& result) {
  if (!result.image.isNull()) reloadLater();
}

// Stops the downloads only; a reload already waiting on the timer still runs.
void ZACommonFinalHeaderController::cancelImageDownloading() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
}

void ZACommonFinalHeaderController::setCommentCount(int count) {
  view();
  commentLabel_->setText(countText("评论", count));
}

void ZACommonFinalHeaderController::setForwardCount(int count) {
  view();
  forwardLabel_->setText(countText("转发", count));
}

void ZACommonFinalHeaderController::fillVisitorViewWithData(const ZEJson& visitors) {
  view();
  visitorListController_->refreshVisitorWithData(visitors.getObjectForKey("data"));
  visitorListController_->setVisitorTotalCount(visitors.getCountForKey("num"));
  // Read after the data and the count were handed over, so a height changed by either is the one
  // reported.
  double stripHeight = visitorListController_->frame().height();
  visitorListController_->setFrame({0, headerUniview_->frame().height(), kWidth, stripHeight});
  if (delegate_)
    delegate_->headerControllerWillChangeViewFrame(
        *this, {0, 0, kWidth, static_cast<double>(headerHeight(stripHeight))}, true);
}

void ZACommonFinalHeaderController::visitorListPannelWillChangeSizeTo(ZAVisitorListController&,
                                                                      gfx::Size size) {
  if (delegate_)
    delegate_->headerControllerWillChangeViewFrame(
        *this, {0, 0, kWidth, static_cast<double>(headerHeight(size.height))}, true);
}

void ZACommonFinalHeaderController::headerIconClicked(ui::View& icon) {
  if (delegate_) delegate_->commonFinalHeader(*this, icon);
}

// The selection changes only after the delegate returns true; with no delegate or a refusal the
// tab, labels and cursor stay put.
void ZACommonFinalHeaderController::commentClicked() {
  if (selectedBtnType_ == 0 && commentBtn_->isSelected()) return;
  if (!delegate_ || !delegate_->headerControllerWillChangeListTo(*this, 0)) return;
  selectedBtnType_ = 0;
  selectTab(0);
  gfx::Rect f = cursorImage_->frame();
  // The block holds the cursor view itself rather than this, so it does not depend on the header
  // still being there.
  ui::Animation::animate(0.3, [cursor = cursorImage_, f] {
    cursor->setFrame({kCommentCursorX, f.y(), f.width(), f.height()});
  });
}

void ZACommonFinalHeaderController::forwardClicked() {
  if (selectedBtnType_ == 1 && forwardBtn_->isSelected()) return;
  if (!delegate_ || !delegate_->headerControllerWillChangeListTo(*this, 1)) return;
  selectedBtnType_ = 1;
  selectTab(1);
  gfx::Rect f = cursorImage_->frame();
  ui::Animation::animate(0.3, [cursor = cursorImage_, f] {
    cursor->setFrame({kForwardCursorX, f.y(), f.width(), f.height()});
  });
}
