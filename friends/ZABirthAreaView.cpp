/*
 * Builds the birthday tiles from a private copy of the list and keeps tiles, button and reported
 * height in step through showAll_. setInfo and delayShow both clear the old tiles, build new ones
 * and then update the button. A press flips showAll_ first, so between an unfolding press and its
 * delayed rebuild the reported height is already the full one while the old tiles still stand.
 */
#include "friends/ZABirthAreaView.h"

#include "core/ZEJson.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/BundleImages.h"

namespace {

// Rounds up to whole rows: 10 friends give 14 / 5 = 2 rows and 120 points, 11 give 3 rows and 180,
// none gives 0. The 5 and the 4 must follow kPerRow if that changes.
double rowsHeight(std::size_t n) { return static_cast<double>((n + 4) / 5) * ZABirthAreaView::kRowHeight; }

}  // namespace

ZABirthFriendLogoView::ZABirthFriendLogoView(const gfx::Rect& frame) : ui::View(frame) {
  friendLogoView_ = std::make_shared<ZAFriendLogoView>(gfx::Rect(0, 0, 35, 36));
  addSubview(friendLogoView_);
  gfx::Font font = gfx::Font::systemFont(11);
  nameLabel_ = std::make_shared<ui::Label>(gfx::Rect(0, 39, 35, font.lineHeight()));
  nameLabel_->setFont(font);
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setTextColor(gfx::Color::hex(0x666666));
  nameLabel_->setShadowColor(gfx::Color::white().withAlpha(0.75));
  nameLabel_->setShadowOffset({0, 1});
  nameLabel_->setBackgroundColor(gfx::Color::clear());
  addSubview(nameLabel_);
}

ZABirthAreaView::ZABirthAreaView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  moreButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(234, 70, 18, 18));
  moreButton_->setBackgroundImage(ui::BundleImages::named(kOpenImage));
  moreButton_->addTarget(
      this, [this](ui::Control&) { moreButtonPressed(); }, ui::kTouchUpInside);
  moreButton_->setHidden(true);
  addSubview(moreButton_);
}

// The delayed call and the button's handler both hold a bare this, so both are withdrawn before
// the members go.
ZABirthAreaView::~ZABirthAreaView() {
  base::RunLoop::main().cancelCalls(this);
  moreButton_->removeTarget(this);
  delegate_ = nullptr;
}

// Anything but an array counts as 0, and buildAllFriendLogo relies on that: its loop then never
// touches the missing list.
std::size_t ZABirthAreaView::count() const {
  const auto& list = json_.arrayValue();
  return list ? list->count() : 0;
}

double ZABirthAreaView::needsDisplayHeight() const {
  std::size_t n = count();
  if (!showAll_) n = std::min<std::size_t>(n, kFoldedCount);
  return rowsHeight(n);
}

double ZABirthAreaView::needsMaxHeight() const { return rowsHeight(count()); }

double ZABirthAreaView::setInfo(const base::Value& list) {
  json_ = list.isArray() ? list.deepCopy(false) : base::Value();
  removeSubViews();
  // Must come before the build and the button update, since both read it.
  showAll_ = false;
  buildAllFriendLogo();
  updateUI();
  return needsDisplayHeight();
}

// Picks the tiles out by type, which leaves the button alone. The result is a separate list, so
// removeSubViews can take tiles out while walking it.
std::vector<std::shared_ptr<ZABirthFriendLogoView>> ZABirthAreaView::tiles() const {
  std::vector<std::shared_ptr<ZABirthFriendLogoView>> out;
  for (const auto& v : subviews())
    if (auto tile = std::dynamic_pointer_cast<ZABirthFriendLogoView>(v)) out.push_back(tile);
  return out;
}

void ZABirthAreaView::removeSubViews() {
  for (const auto& tile : tiles()) tile->removeFromSuperview();
}

void ZABirthAreaView::buildAllFriendLogo() {
  std::size_t n = count();
  if (!showAll_) n = std::min<std::size_t>(n, kFoldedCount);
  const auto& list = json_.arrayValue();
  for (std::size_t i = 0; i < n; ++i) {
    // Column is i % 5 and row is i / 5: tile 7 sits at x = 45 * 2 = 90, y = 60 * 1 = 60.
    auto tile = std::make_shared<ZABirthFriendLogoView>(
        gfx::Rect(kStepX * static_cast<double>(i % kPerRow), kRowHeight * static_cast<double>(i / kPerRow),
                  kTileWidth, kTileHeight));
    ZEJson entry = ZEJson::jsonWithObject(list->at(i));
    tile->nameLabel().setText(std::string(entry.getStringForKey("fname")));
    // Going in below the button keeps the button on top of the tiles.
    insertSubviewBelow(tile, moreButton_.get());
    tile->friendLogoView().setImageUrl(std::string(entry.getStringForKey("flogo_120")));
  }
}

void ZABirthAreaView::updateUI() {
  if (!needsShowMoreButton()) {
    moreButton_->setHidden(true);
    return;
  }
  moreButton_->setHidden(false);
  moreButton_->setBackgroundImage(ui::BundleImages::named(showAll_ ? kCloseImage : kOpenImage));
}

void ZABirthAreaView::delayShow() {
  removeSubViews();
  buildAllFriendLogo();
  updateUI();
}

void ZABirthAreaView::moreButtonPressed() {
  bool wasUnfolded = showAll_;
  showAll_ = !showAll_;
  // A second press within the delay drops the waiting rebuild, so a quick unfold and fold ends in
  // the folded state with one rebuild.
  base::RunLoop::main().cancelCalls(this, "delayShow");
  if (wasUnfolded) {
    delayShow();
  } else {
    // The owner grows first; the extra tiles come once it has.
    base::RunLoop::main().callLater(
        this, kUnfoldDelay, [this] { delayShow(); }, "delayShow");
  }
  // Runs after showAll_ has flipped, so the owner hears the new height: with 12 friends, 180 on
  // unfolding and 120 on folding.
  if (delegate_) delegate_->zaBirthAreaViewHeightChange(*this, needsDisplayHeight());
}
