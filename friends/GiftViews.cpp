/*
 * Builds the tiles, rows and headers of the gift screens and fills them from the service's data.
 * Popular gifts pass from ZAHotGiftCell to one ZAGiftContentView per shown gift and on to its
 * ZASelectGiftView, which asks the shared image manager for the picture and may get it later in
 * imageDownloaderDidFinish. A tap travels the other way, from tile to cell to the screen's
 * delegate. In a birthday row the cell lends its button to the text view, which hides it once a
 * gift was given. Cells can be reused, so setData has to work on views that already show another
 * gift or friend.
 */
#include "friends/GiftViews.h"

#include <cmath>

#include "core/ZEJson.h"
#include "core/ZEWebImageManager.h"
#include "frame/ScreenImages.h"
#include "friends/BirthdayGifts.h"
#include "friends/FriendViews.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/BundleImages.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(const gfx::Rect& frame, double size, gfx::Color colour) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(gfx::Font::systemFont(size));
  l->setTextColor(colour);
  l->setBackgroundColor(gfx::Color::clear());
  return l;
}

// Counted in characters, as the service counts them.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The first byte of a UTF-8 character tells its length: "1" is below 0x80 and takes one byte,
    // "天" starts with 0xE5 and takes three. The text must start on a character boundary. A
    // character cut off at the end comes out short, because substr stops at the end of the text.
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// --- The gift tile ---

ZASelectGiftView::ZASelectGiftView() : ui::Control(gfx::Rect()) { giftViewInitilize(); }

ZASelectGiftView::ZASelectGiftView(const gfx::Rect& frame) : ui::Control(frame) { giftViewInitilize(); }

// Withdraws the tile from the image manager, so that no download is left working for a tile that
// is gone.
ZASelectGiftView::~ZASelectGiftView() { ZEWebImageManager::sharedInstance().cancelForDelegate(this); }

void ZASelectGiftView::giftViewInitilize() {
  // The background is 75 wide and starts at -3.5, so it reaches 3.5 past the 68-point tile on both
  // sides. Later subviews lie on top: the selection frame has to be added after the picture to
  // cover it.
  backgroundView_ = std::make_shared<ui::ImageView>(gfx::Rect(-3.5, -3.5, 75, 75));
  backgroundView_->setImage(screen_images::stretchable("profile_gifts_bg@2x.png", 10, 10));
  addSubview(backgroundView_);
  giftImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(4, 4, 60, 60));
  addSubview(giftImageView_);
  selectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, kSide, kSide));
  selectedImageView_->setImage(ui::BundleImages::named("profile_gifts_bg_selected@2x.png"));
  selectedImageView_->setHidden(true);
  addSubview(selectedImageView_);
  giftNameLabel_ = makeLabel({0, 72, kSide, 16}, 15, gfx::Color::hex(0xB4B4B4));
  giftNameLabel_->setShadowColor(gfx::Color::white());
  giftNameLabel_->setShadowOffset({0, 1});
  giftNameLabel_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(giftNameLabel_);
  // The children ignore touches, so that a touch on the picture or the name belongs to the control
  // itself.
  for (const auto& v : subviews()) v->setUserInteractionEnabled(false);
}

std::shared_ptr<ui::ImageDownloaderDelegate> ZASelectGiftView::delegateRef() {
  // Uses the aliasing constructor: the result shares ownership with what ref() returns but points
  // at the delegate part of this object.
  return std::shared_ptr<ui::ImageDownloaderDelegate>(ref(), this);
}

void ZASelectGiftView::setGiftImageUrl(const std::string& url, const std::string& name) {
  giftNameLabel_->setText(name);
  auto& images = ZEWebImageManager::sharedInstance();
  // The download for the previous gift is withdrawn before url_ changes. An answer that still
  // arrives for it no longer matches url_ and is dropped.
  images.cancelForDelegate(this);
  url_ = url;
  // A tile made with an empty frame, as in ZAGiftContentView, has no width of its own and asks for
  // a 68-point picture. The lookup and the download use the same width.
  const double width = bounds().width() > 0 ? bounds().width() : kSide;
  auto cached = images.getImageForUrl(url, width, 2);
  if (url.rfind("http://", 0) == 0 && !cached) {
    // Cleared at once, so that the previous gift's picture does not stand above the new name
    // during the download.
    giftImageView_->setImage(gfx::Image());
    // A ".gif" address is fetched as a file, without a width. The size check keeps the subtraction
    // from wrapping round on a short address.
    if (url.size() > 4 && url.compare(url.size() - 4, 4, ".gif") == 0)
      images.downloadFileWithURL(url, delegateRef());
    else
      images.downloadWithURL(url, width, 2, delegateRef());
    return;
  }
  giftImageView_->setImage(cached.value_or(gfx::Image()));
}

void ZASelectGiftView::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  if (result.url != url_) return;
  // A ready picture is used as it is, otherwise the raw bytes are decoded here. If neither gives a
  // picture, the tile keeps what it shows.
  if (!result.image.isNull()) {
    giftImageView_->setImage(result.image);
  } else if (result.data) {
    if (auto image = gfx::Image::decode(*result.data)) giftImageView_->setImage(*image);
  }
}

void ZASelectGiftView::setSelected(bool selected) {
  ui::Control::setSelected(selected);
  selectedImageView_->setHidden(!selected);
}

// --- A popular gift ---

ZAGiftContentView::ZAGiftContentView(const gfx::Rect& frame) : ui::Control(frame) {
  setFrame(frame);
  setBackgroundColor(gfx::Color::clear());
  // The tile draws outside its empty frame, at its own places; this view takes the touches.
  imageView_ = std::make_shared<ZASelectGiftView>(gfx::Rect());
  imageView_->setUserInteractionEnabled(false);
  addSubview(imageView_);
}

void ZAGiftContentView::setData(const base::Value& gift) {
  // The whole gift is kept, not just its name and picture, because a touch handler reads it back
  // through param().
  data_ = gift;
  ZEJson g = ZEJson::jsonWithObject(gift);
  imageView_->setGiftImageUrl(g.getStringForKey("icon140"), g.getStringForKey("name"));
}

void ZAGiftContentView::setTouchDelegate(TouchHandler handler) {
  handler_ = std::move(handler);
  // The old target goes first, so that setting a handler again still leaves one call of cliced per
  // tap.
  removeTarget(this, ui::kTouchUpInside);
  addTarget(
      this, [this](ui::Control&) { cliced(); }, ui::kTouchUpInside);
}

void ZAGiftContentView::cliced() {
  // Cancelling comes before the handler, so a call that the handler itself schedules for this view
  // is left alone.
  base::RunLoop::main().cancelCalls(this);
  if (handler_) handler_(*this);
}

// --- The popular gifts row ---

ZAHotGiftCell::ZAHotGiftCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  scrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, height()));
  scrollView_->setPagingEnabled(true);
  scrollView_->setBackgroundColor(gfx::Color::clear());
  scrollDelegation_ = base::delegation(scrollView_, this);
  contentView().addSubview(scrollView_);
}

void ZAHotGiftCell::setData(const base::Value& gifts) {
  // The subviews are put aside first, because removing a view changes the list the loop would be
  // walking.
  auto old = scrollView_->subviews();
  for (const auto& v : old) v->removeFromSuperview();
  const auto& list = gifts.arrayValue();
  std::size_t n = list ? std::min(list->count(), kMaxGifts) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Tiles start every 80 points: tile 0 at 10, tile 3 at 250 and tile 4 at 330, which is four
    // tiles to a 320-point page.
    auto tile = std::make_shared<ZAGiftContentView>(gfx::Rect(80.0 * i + 10, 5, 70, 80));
    tile->setData(list->at(i));
    tile->setTag(static_cast<int>(i));
    tile->setTouchDelegate([this](ui::View& t) { click(t); });
    scrollView_->addSubview(tile);
  }
  double width = 80.0 * n + 10;
  scrollView_->setContentSize({width, scrollView_->bounds().height()});
  scrollView_->setPagingEnabled(true);
  // Rounds to the nearest number of pages: 12 gifts are 970 wide, and (970 + 160) / 320 is cut to
  // 3.
  pointNumber_ = static_cast<int>((width + 160) / 320);
  // A shorter list can have fewer pages than before. Going from page index 2 to a single page
  // brings the index back to 0, so that one dot is still blue.
  currentIndex_ = std::min(currentIndex_, std::max(0, pointNumber_ - 1));
  updateIndicators();
}

std::vector<std::shared_ptr<ZAGiftContentView>> ZAHotGiftCell::tiles() const {
  std::vector<std::shared_ptr<ZAGiftContentView>> out;
  for (const auto& v : scrollView_->subviews())
    if (auto t = std::dynamic_pointer_cast<ZAGiftContentView>(v)) out.push_back(t);
  return out;
}

void ZAHotGiftCell::updateIndicators() {
  if (pointNumber_ < 1) return;
  for (const auto& d : dots_) d->removeFromSuperview();
  dots_.clear();
  for (int i = 0; i < pointNumber_; ++i) {
    // Spreads the dots 8 apart around 160: three dots start at 152, 160 and 168, two at 156 and
    // 164. Dividing by 2.0 keeps the half that an even number needs.
    double x = 160 + 8 * (i - (pointNumber_ - 1) / 2.0);
    auto dot = std::make_shared<ui::ImageView>(gfx::Rect(x, 100, 5, 5));
    dot->setImage(ui::BundleImages::named(i == currentIndex_ ? "global_upload_photos_icon_blue@2x.png"
                                                             : "global_upload_photos_icon_gray@2x.png"));
    // Dots belong to the content view, so they stay in place while the strip scrolls and setData
    // does not remove them with the tiles.
    contentView().addSubview(dot);
    dots_.push_back(dot);
  }
}

void ZAHotGiftCell::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Picks the page nearest to the offset: 320 gives floor(1.5), page 1, and the last stop of 12
  // gifts, 650, gives floor(2.53), page 2.
  currentIndex_ = static_cast<int>(std::floor((scrollView.contentOffset().x - 160) / 320 + 1));
  updateIndicators();
}

void ZAHotGiftCell::click(ui::View& tile) {
  // The delegate is a plain pointer that the cell does not own. The screen must outlive the cell
  // or set it to null, and with null a tap does nothing.
  if (delegate_) delegate_->sendGiftData(tile);
}

// --- Section header ---

ZAGiftSectionHeaderView::ZAGiftSectionHeaderView(const gfx::Rect& frame) : ui::View(frame) {
  // The band, its two edge lines and the label take their sizes from this frame once, here in the
  // constructor.
  const double w = frame.width(), h = frame.height();
  screen_images::tileBackground(*this);
  setAutoresizingMask(ui::kAutoresizingNone);
  auto band = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, w, h));
  band->setImage(screen_images::stretchable("alphabet_bg@2x.png", 0, 9));
  band->addSubview(friend_views::line({0, 0, w, 1}, gfx::Color::white().withAlpha(0.3)));
  band->addSubview(friend_views::line({0, h - 1, w, 1}, gfx::Color::hex(0xEDE8E3)));
  label_ = makeLabel({8, 0, 100, h}, 15, gfx::Color::hex(0x333333));
  band->addSubview(label_);
  addSubview(band);
}

void ZAGiftSectionHeaderView::setTitle(const std::string& title) { label_->setText(title); }

// --- The birthday row ---

ZABirthFriendContentView::ZABirthFriendContentView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  nameLabel_ = makeLabel({8, 8, 100, 20}, 15, gfx::Color::black());
  dataLabel_ = makeLabel({8, 30, 100, 20}, 13, gfx::Color::hex(0x666666));
  addSubview(nameLabel_);
  addSubview(dataLabel_);
}

std::string ZABirthFriendContentView::shortBirthday(const std::string& display) {
  if (display.find("天") == std::string::npos) return display;
  auto chars = characters(display);
  // Counting "12月15日(今天)" gives 10 characters with the day word at 7 and 8. "1月5日(明天)" gives 8,
  // with the word at 5 and 6. Other lengths leave from at 0 and the text comes back whole.
  std::size_t from = chars.size() == 10 ? 7 : chars.size() == 8 ? 5 : 0;
  if (from == 0) return display;
  return chars[from] + chars[from + 1];
}

bool ZABirthFriendContentView::isSended() const {
  // Asks the gift record at the time of the call, so filling the row again after a gift is enough
  // to change it.
  return birthday_gifts::isGiven(ZEJson::jsonWithObject(data_).getStringForKey("fuid"));
}

void ZABirthFriendContentView::setData(const base::Value& entry) {
  // Must come before isSended, which reads the friend's id from data_. Otherwise a reused row
  // would answer for the previous friend.
  data_ = entry;
  ZEJson e = ZEJson::jsonWithObject(entry);
  nameLabel_->setText(e.getStringForKey("fname"));
  bool given = isSended();
  dataLabel_->setText(given ? std::string("已经赠送")
                            : shortBirthday(e.getStringForKey("birthdisplay")) + "生日");
  // Set both ways, so that a row reused for a friend without a gift gets its button back.
  if (button_) button_->setHidden(given);
}

ZABirthListCell::ZABirthListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  headImageView_ = std::make_shared<ZACommonImageView>(gfx::Rect(10, 10, 60, 60));
  contentView().addSubview(headImageView_);
  // Covers the same square as the avatar and is added after it, so the border is drawn over the
  // picture.
  auto frame = std::make_shared<ui::ImageView>(gfx::Rect(10, 10, 60, 60));
  frame->setImage(screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  contentView().addSubview(frame);
  birthContentView_ = std::make_shared<ZABirthFriendContentView>(gfx::Rect(80, 10, 160, 60));
  contentView().addSubview(birthContentView_);
  sendButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(250, 30, 60, 35));
  sendButton_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top@2x.png", 24, 0));
  sendButton_->setTitle("赠送");
  sendButton_->setFont(gfx::Font::systemFont(15));
  sendButton_->setTitleColor(gfx::Color::white());
  sendButton_->addTarget(
      this, [this](ui::Control&) { sendGift(); }, ui::kTouchUpInside);
  contentView().addSubview(sendButton_);
}

void ZABirthListCell::setData(const base::Value& entry) {
  headImageView_->setImageUrl(ZEJson::jsonWithObject(entry).getStringForKey("flogo_120"), gfx::Image());
  // The button is handed over before the data, because birthContentView_ decides in its setData
  // whether to hide it.
  birthContentView_->setButton(sendButton_);
  birthContentView_->setData(entry);
}

void ZABirthListCell::sendGift() {
  // The button is passed along as the row's identity. Nothing in this cell sets its tag, so
  // whoever fills the row has to.
  if (delegate_) delegate_->sendToFriend(*sendButton_);
}

ZANoBirthFriendTableViewCell::ZANoBirthFriendTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  screen_images::tileBackground(contentView());
  label_ = std::make_shared<ui::Label>(gfx::Rect(90, 10, 140, 20));
  label_->setBackgroundColor(gfx::Color::clear());
  label_->setTextColor(gfx::Color::hex(0x808080));
  label_->setTextAlignment(ui::TextAlignment::Center);
  // Falls back to the system font of the same size when Arial cannot be had.
  label_->setFont(gfx::Font::withName("Arial", 15).value_or(gfx::Font::systemFont(15)));
  label_->setText("最近没有好友过生日");
  contentView().addSubview(label_);
}
