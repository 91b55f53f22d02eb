/*
 * Rows build their subviews once, in the constructor, and setData then only refills them, so a row
 * can be used again for another person. Presses travel upward: the relationship button reports to
 * its row, and the row calls its own delegate with itself as argument, so the delegate can read
 * the person from data(). Pictures come separately, by index, through setImage. The segmented
 * control makes its buttons when a list or count is set, and filling them presses the stored
 * selection again, so the delegate hears of that too. Delegates are plain pointers that are not
 * owned, and must outlive their use here or be set to null.
 */
#include "friends/ConnectionViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ZEJson.h"
#include "friends/FriendViews.h"
#include "layout/ZATableViewCell.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"

namespace {

// Takes a name without its extension and adds ".png"; the names passed straight to BundleImages
// elsewhere are already complete.
gfx::Image png(const std::string& name) { return ui::BundleImages::named(name + ".png"); }
// The pressed twin of a picture is found by name alone: "tab" gives "tab_pressed.png", so a
// button's two pictures must be named as such a pair.
gfx::Image pressedPng(const std::string& name) { return ui::BundleImages::named(name + "_pressed.png"); }
// Makes a picture stretch from its middle, so that its edges and corners keep their shape. The cap
// is one less than half the side, rounded down: a width of 30 gives floor(15 - 0.5) = 14, and 31
// gives 14 as well. A null image is handed back before its size is read.
gfx::Image centred(const gfx::Image& image) {
  if (image.isNull()) return image;
  gfx::Size s = image.size();
  return image.stretchable(std::floor(std::floor(s.width / 2) - 0.5),
                           std::floor(std::floor(s.height / 2) - 0.5));
}

// Shared look of the text in these rows: a clear background and a soft white shadow one point
// below the glyphs. The caller still has to add the label to a view.
std::shared_ptr<ui::Label> label(const gfx::Rect& frame, double size, gfx::Color color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(gfx::Font::systemFont(size));
  l->setTextColor(color);
  l->setShadowColor(gfx::Color::white().withAlpha(0.75));
  l->setShadowOffset({0, 1});
  l->setBackgroundColor(gfx::Color::clear());
  return l;
}

}  // namespace

// ---- Relationship button ----

UserRelationshipView::UserRelationshipView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
}

// Creates the button on first use, so the other methods go through this call and never touch
// button_ directly. It starts at the size of the view's bounds at that moment and follows later
// size changes through its autoresizing mask.
ui::Button& UserRelationshipView::button() {
  if (!button_) {
    button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                           gfx::Rect(0, 0, bounds().width(), bounds().height()));
    button_->setBackgroundColor(gfx::Color::clear());
    button_->setTitleColor(gfx::Color::hex(0xB4B4B4));
    button_->setFont(gfx::Font::systemFont(11));
    button_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    button_->setContentMode(ui::ContentMode::ScaleAspectFill);
    button_->addTarget(
        this, [this](ui::Control&) { buttonPressed(); }, ui::kTouchUpInside);
    addSubview(button_);
  }
  return *button_;
}

// Also made on first use, and centred by hand in the bounds of that moment: in a 54 by 28 view the
// 20-point spinner lands at x 17 and y 4. Rounding up keeps it on whole points.
ui::ActivityIndicatorView& UserRelationshipView::spinner() {
  if (!spinner_) {
    gfx::Rect b = bounds();
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    spinner_->setFrame({std::ceil((b.width() - 20) / 2), std::ceil((b.height() - 20) / 2), 20, 20});
    spinner_->setHidesWhenStopped(true);
    spinner_->setUserInteractionEnabled(false);
    spinner_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin);
    spinner_->setHidden(true);
  }
  return *spinner_;
}

void UserRelationshipView::stylizeFollowButton(ui::Button& b) {
  b.setBackgroundImage(png(kFollowImage));
  b.setBackgroundImage(pressedPng(kFollowImage), ui::kStateHighlighted);
  // The disabled picture is the request-sent one. buttonPressed relies on this: for code 0 it only
  // disables the button, and the look changes with it.
  b.setBackgroundImage(png(kSentImage), ui::kStateDisabled);
  b.setTitle("");
}

// Uses the request-sent picture for the normal state as well, with its own pressed version,
// because this look is meant to react to touches.
void UserRelationshipView::stylizeMutuallyFollowButton(ui::Button& b) {
  b.setBackgroundImage(png(kSentImage));
  b.setBackgroundImage(pressedPng(kSentImage), ui::kStateHighlighted);
  b.setTitle("");
}

void UserRelationshipView::stylizeUnfollowButton(ui::Button& b) {
  b.setBackgroundImage(png(kSentImage));
  // Set explicitly because this look goes with a disabled button, and an earlier style may have
  // left another picture for that state.
  b.setBackgroundImage(png(kSentImage), ui::kStateDisabled);
  b.setTitle("");
}

void UserRelationshipView::setRelationship(std::int64_t relationship) {
  relationship_ = relationship;
  initializeButton();
}

// Unlike setRelationship, this ends with the button enabled and visible whatever the code is. Code
// 2 is the one where it matters: initializeButton disables the button and the next line enables it
// again.
void UserRelationshipView::refreshWithRelationship(std::int64_t relationship) {
  setRelationship(relationship);
  button().setEnabled(true);
  button().setHidden(false);
}

void UserRelationshipView::initializeButton() {
  ui::Button& b = button();
  switch (relationship_) {
    case 0:
    case 3:
      stylizeFollowButton(b);
      // A reused view may still be disabled by an earlier press or by code 2, so the add look has
      // to switch the button on again.
      b.setEnabled(true);
      break;
    case 1:
      stylizeMutuallyFollowButton(b);
      break;
    case 2:
      stylizeUnfollowButton(b);
      b.setEnabled(false);
      break;
    default:
      // An unknown code keeps the pictures and the enabled state of the code before it.
      break;
  }
  // Undoes the hiding that a press on code 3 leaves behind; without it a reused row would show no
  // button for its next person.
  b.setHidden(false);
}

// Changes only the button, never relationship_. The owner has to call setRelationship or
// refreshWithRelationship once the new standing is known, and until then relationship() still
// gives the old code.
void UserRelationshipView::buttonPressed() {
  ui::Button& b = button();
  if (relationship_ == 3) {
    b.setEnabled(false);
    b.setHidden(true);
    // Restyled while hidden, so that the request-sent look is already in place if the button is
    // shown again.
    stylizeMutuallyFollowButton(b);
  } else if (relationship_ == 0) {
    // The button turns over to its disabled (request-sent) picture after a pause.
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseOut;
    ui::Button* pressed = &b;
    // The duration comes first and the delay second: the turn lasts 0.5 seconds and starts after
    // 0.3.
    ui::Animation::animate(kFlipDuration, kFlipDelay, options, [pressed] {
      pressed->setEnabled(false);
      ui::Animation::setTransition(ui::AnimationTransition::FlipFromRight, pressed);
    });
  }
  // Outside the branches, so code 1, which changes nothing on the button, is reported too. The
  // delegate gets the code that was in force when the button was pressed.
  if (delegate_) delegate_->didPressButtonWithRelationship(relationship_);
}

// ---- Connection row ----

ZAConnectionListCell::ZAConnectionListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame({0, 0, 320, height()});
  contentView().setFrame({0, 0, 320, height()});
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();

  // The two background pictures are added first so that they lie beneath everything else in the
  // row.
  bgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 4, 310, 119));
  bgImageView_->setImage(ui::BundleImages::named("upload_photos_bg_topinput@2x.png").stretchable(9, 16));
  bgImageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  content.addSubview(bgImageView_);
  bottomImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(6, 78, 308, 44));
  content.addSubview(bottomImageView_);

  avatar_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(14, 10, 65, 65));
  avatar_->setIconTypeFrameOriginAnchor(8, {14, 10});
  // The handlers read delegate_ when the touch happens, so the delegate may be set, replaced or
  // cleared after the row has been built.
  avatar_->setTouchDelegate([this](ui::View&) {
    if (delegate_) delegate_->avatarButtonDidPressed(*this);
  });
  content.addSubview(avatar_);

  nickLabel_ = label({90, 12, 150, 20}, 15, gfx::Color::black());
  content.addSubview(nickLabel_);
  genderImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(90, 37, 14, 14));
  content.addSubview(genderImageView_);
  onlineImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(106, 34, 20, 20));
  content.addSubview(onlineImageView_);
  onlineLabel_ = label({126, 35, 40, 18}, 11, gfx::Color::hex(0x5BAF2F));
  content.addSubview(onlineLabel_);
  infoLabel_ = label({90, 56, 170, 16}, 11, gfx::Color::hex(0x999999));
  content.addSubview(infoLabel_);

  relationshipView_ = std::make_shared<UserRelationshipView>(gfx::Rect(252, 12, 54, 28));
  // The row stands between the button and its own delegate; see didPressButtonWithRelationship.
  relationshipView_->setDelegate(this);
  content.addSubview(relationshipView_);
  giftButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(262, 46, 44, 26));
  giftButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->giftButtonDidPressed(*this);
      },
      ui::kTouchUpInside);
  content.addSubview(giftButton_);

  numLabel_ = label({12, 84, 64, 32}, 10, gfx::Color::hex(0x666666));
  numLabel_->setNumberOfLines(2);
  numLabel_->setTextAlignment(ui::TextAlignment::Center);
  content.addSubview(numLabel_);
  scrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(78, 84, 196, 32));
  content.addSubview(scrollView_);
  // Centres the 25-point thumbnails in the 32-point strip, which puts them at y 3.5.
  double y = (scrollView_->bounds().height() - 25) / 2;
  // All the thumbnails are made in advance and stay hidden until setData or setImage shows them,
  // so scrolling through rows creates no views. A step of 31 leaves a gap of 6 between pictures.
  for (int i = 0; i < kThumbnails; ++i) {
    auto thumb = std::make_shared<ZACommonImageView>(gfx::Rect(31 * i, y, 25, 25));
    thumb->setUserInteractionEnabled(false);
    thumb->setHidden(true);
    thumb->setImage(ui::BundleImages::named("global_no_avatar@2x.png"));
    auto frame = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 25, 25));
    frame->setImage(ui::BundleImages::named("avatar_frame@2x.png").stretchable(10, 10));
    thumb->addSubview(frame);
    scrollView_->addSubview(thumb);
    thumbnails_.push_back(thumb);
  }
  // Room for the full strip: 20 steps of 31 plus 6 is 626. setData narrows it to the friends
  // actually listed.
  scrollView_->setContentSize({626, scrollView_->bounds().height()});
  commonButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(278, 86, 30, 28));
  commonButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->commonButtonDidPressed(*this);
      },
      ui::kTouchUpInside);
  content.addSubview(commonButton_);
}

// The order matches the indexes of setImage, shifted by one: entry 0, the person's own picture,
// belongs to index -1, and entry 3 belongs to thumbnail 2. Each friend gets an entry even if the
// address is empty, since skipping one would shift all later pictures. The list is not cut at 20;
// setImage ignores what lies beyond the strip.
std::vector<std::string> ZAConnectionListCell::getImageDownloadArray(const base::Value& row) {
  ZEJson json = ZEJson::jsonWithObject(row);
  std::vector<std::string> urls{std::string(json.getStringForKey("logo"))};
  const ZEJson& strip = json.getJsonForKey("mutual_friends");
  for (std::size_t i = 0; i < strip.count(); ++i)
    urls.emplace_back(strip.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("logo50"));
  return urls;
}

std::string ZAConnectionListCell::stringFormatWithString(const std::string& birthday) {
  if (birthday.empty()) return "";
  // atoi reads the leading digits and stops at the first other character, so "1987-05-12" gives
  // 1987. Text that does not start with a number gives 0 and ends as an empty string below.
  int year = std::atoi(birthday.c_str());
  if (year > 1999) return "00后";
  if (year < 1910) return "";
  if (year < 1920) return "10后";
  char text[16];
  // Keeps the decade digit of the year: 1987 / 10 is 198, 198 % 10 is 8, and times 10 that prints
  // "80后". Only 1920 to 1999 get this far, so the result has two digits and fits the buffer.
  std::snprintf(text, sizeof text, "%02d后", year / 10 % 10 * 10);
  return text;
}

// Refills the row from one record but loads no pictures: the avatar and thumbnails keep the images
// they had until setImage or resetAllImages replaces them.
void ZAConnectionListCell::setData(const base::Value& row) {
  data_ = row;
  ZEJson json = ZEJson::jsonWithObject(row);
  genderImageView_->setImage(ui::BundleImages::named(
      json.getIntForKey("gender") == 0 ? "second contacts_boy@2x.png" : "second contacts_gril@2x.png"));
  nickLabel_->setText(std::string(json.getStringForKey("name")));
  bool online = json.getIntForKey("online") >= 1;
  onlineImageView_->setHidden(!online);
  onlineLabel_->setHidden(!online);
  if (online) {
    onlineImageView_->setImage(ui::BundleImages::named("friends_list_online_icon@2x.png"));
    onlineLabel_->setText("在线");
  }
  // The separators are added even around an empty field, so a record without a city starts with
  // spaces.
  infoLabel_->setText(std::string(json.getStringForKey("city")) + "    " +
                      std::string(json.getStringForKey("astro")) + "    " +
                      std::string(json.getStringForKey("birthday")));
  giftButton_->setBackgroundImage(ui::BundleImages::named("dynamic_btn_gifts@2x.png"));
  giftButton_->setBackgroundImage(ui::BundleImages::named("dynamic_btn_gifts_pressed@2x.png"),
                                  ui::kStateHighlighted);
  // The whole code, never a narrowed one.
  relationshipView_->setRelationship(json.getLongLongForKey("relationshipType"));
  // The number shown and the ellipsis button follow this count, while the strip below follows the
  // length of the "mutual_friends" list. The two come from separate fields and need not agree.
  int common = json.getCountForKey("mutual_friend_num");
  numLabel_->setText("共同好友\n（" + std::to_string(common) + "人）");
  commonButton_->setBackgroundImage(ui::BundleImages::named("global_icon_ellipsis@2x.png"));
  // Six thumbnails fit whole in the 196-point strip, the sixth ending at 5 * 31 + 25 = 180. The
  // seventh would end at 211, so the button appears from seven on.
  commonButton_->setHidden(common < kEllipsisFrom);
  bottomImageView_->setImage(centred(ui::BundleImages::named("second contacts_bg_bottom@2x.png")));
  std::size_t shown = json.getJsonForKey("mutual_friends").count();
  // Sets both ways, showing as well as hiding, because the row may have held a longer or shorter
  // list before. With three friends, thumbnails 0 to 2 are shown and the other 17 hidden.
  for (std::size_t i = 0; i < thumbnails_.size(); ++i) thumbnails_[i]->setHidden(i >= shown);
  scrollView_->setContentSize({31.0 * static_cast<double>(shown) + 6, scrollView_->bounds().height()});
}

void ZAConnectionListCell::setImage(const gfx::Image& image, int index) {
  if (index == -1) {
    avatar_->setImageSex(image, 0);
  } else if (index >= 0 && index < static_cast<int>(thumbnails_.size())) {
    // A picture also reveals its thumbnail, which is needed after resetAllImages has hidden the
    // whole strip.
    thumbnails_[static_cast<std::size_t>(index)]->setHidden(false);
    thumbnails_[static_cast<std::size_t>(index)]->setImage(image);
  }
}

// Clears the previous person's pictures from a reused row. It hides the strip too, so calling it
// after setData leaves the thumbnails hidden until setImage delivers each one.
void ZAConnectionListCell::resetAllImages() {
  avatar_->setImageSex(gfx::Image(), 0);
  for (auto& thumb : thumbnails_) {
    thumb->setHidden(true);
    thumb->setImage(gfx::Image());
  }
}

// The code is dropped here; a delegate that needs it can read relationshipView().relationship()
// from the row it is given.
void ZAConnectionListCell::didPressButtonWithRelationship(std::int64_t) {
  if (delegate_) delegate_->addFriendButtonDidPressed(*this);
}

// ---- Common friend row ----

ZAConnectionCommonFriendsCell::ZAConnectionCommonFriendsCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame({0, 0, 320, height()});
  contentView().setFrame({0, 0, 320, height()});
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  avatarView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(8, 5, 45, 45));
  avatarView_->setIconTypeFrameOriginAnchor(0, {8, 5});
  contentView().addSubview(avatarView_);
  nicknameLabel_ = label({62, 17, 230, 20}, 15, gfx::Color::black());
  contentView().addSubview(nicknameLabel_);
  contentView().addSubview(friend_views::line({0, 0, 320, 1}, gfx::Color::white().withAlpha(0.3)));
  contentView().addSubview(friend_views::line({0, height() - 1, 320, 1}, gfx::Color::hex(0xEDE8E3)));
  selectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, height()));
  selectedImageView_->setImage(ui::BundleImages::named("global_list_grain_bg_pressed@2x.png"));
  selectedImageView_->setHidden(true);
  selectedImageView_->setAutoresizingMask(ui::kFlexibleHeight);
  // Inserted at the bottom of the content so that the pressed background lies behind the avatar,
  // the name and the two lines.
  contentView().insertSubview(selectedImageView_, 0);
}

// Unlike the connection row, this one gives the address straight to the avatar view, so its owner
// has no picture to deliver.
void ZAConnectionCommonFriendsCell::setData(const base::Value& row) {
  data_ = row;
  ZEJson json = ZEJson::jsonWithObject(row);
  avatarView_->setImageWithURL(base::Value(std::string(json.getStringForKey("icon120"))),
                               json.getIntForKey("gender"));
  nicknameLabel_->setText(std::string(json.getStringForKey("name")));
}

// The built-in selection style is switched off in the constructor, so this override is what shows
// a touch, by uncovering the pressed background.
void ZAConnectionCommonFriendsCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}

// ---- Segmented control ----

ZASegmentedControl::ZASegmentedControl(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  backgroundImageView_ = std::make_shared<ui::ImageView>(bounds());
  backgroundImageView_->setAutoresizingMask(ui::kFlexibleWidth);
  addSubview(backgroundImageView_);
}

// Stores the list, makes sure there are enough buttons, then fills them. An empty list is stored,
// but the buttons already there stay as they are. The two setters below work the same way, and
// lists of equal length add up on the same buttons.
void ZASegmentedControl::setTitlesArray(std::vector<std::string> titles) {
  titles_ = std::move(titles);
  if (titles_.empty()) return;
  setSegmentCountType(std::min<int>(static_cast<int>(titles_.size()), 4));
  fill(Fill::Titles);
}

void ZASegmentedControl::setImagesArray(std::vector<std::string> images) {
  images_ = std::move(images);
  if (images_.empty()) return;
  setSegmentCountType(std::min<int>(static_cast<int>(images_.size()), 4));
  fill(Fill::Images);
}

void ZASegmentedControl::setBgImagesArray(std::vector<std::string> images) {
  bgImages_ = std::move(images);
  if (bgImages_.empty()) return;
  setSegmentCountType(std::min<int>(static_cast<int>(bgImages_.size()), 4));
  fill(Fill::Backgrounds);
}

// Types 1 to 3 are the number of buttons itself. Type 4 means four or more, and the longest of the
// three lists decides: six titles give type 4 and six buttons. The lists must therefore be stored
// before this is called with 4.
void ZASegmentedControl::setSegmentCountType(int type) {
  segmentCountType_ = type;
  std::size_t n = type == 4 ? std::max({titles_.size(), images_.size(), bgImages_.size()})
                            : static_cast<std::size_t>(std::max(type, 0));
  // Buttons are rebuilt only to get more of them; when there are enough, they stay with whatever
  // earlier lists put on them. Returning on zero also protects the division below.
  if (n == 0 || buttons_.size() >= n) return;
  for (auto& b : buttons_) b->removeFromSuperview();
  for (auto& s : separators_) s->removeFromSuperview();
  buttons_.clear();
  separators_.clear();
  double w = frame().width() / static_cast<double>(n), h = frame().height();
  for (std::size_t i = 0; i < n; ++i) {
    auto b =
        std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(w * static_cast<double>(i), 0, w, h));
    // The tag is the button's index, and both the selection and the delegate call depend on it.
    b->setTag(static_cast<int>(i));
    b->setBackgroundColor(gfx::Color::clear());
    b->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    b->setContentMode(ui::ContentMode::ScaleAspectFill);
    b->setFont(gfx::Font::boldSystemFont(15));
    b->setTitleColor(gfx::Color::rgba(0.4, 0.4, 0.4, 1));
    b->setTitleShadowColor(gfx::Color::white());
    b->setTitleEdgeInsets({0, 5, 0, 0});
    b->addTarget(
        this, [this](ui::Control& sender) { tabButtonDidPressed(static_cast<ui::Button&>(sender)); },
        ui::kTouchUpInside);
    addSubview(b);
    buttons_.push_back(b);
  }
  // One divider fewer than buttons, each centred on a border and added above them. With a width of
  // 320 and four buttons the borders are at 80, 160 and 240, so the dividers start at 79.5, 159.5
  // and 239.5.
  for (std::size_t i = 1; i < n; ++i) {
    auto divider = std::make_shared<ui::ImageView>(gfx::Rect(w * static_cast<double>(i) - 0.5, 1, 1, h - 2));
    divider->setBackgroundColor(gfx::Color::clear());
    divider->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    if (!separatorImageName_.empty())
      divider->setImage(centred(ui::BundleImages::named(separatorImageName_)));
    addSubview(divider);
    separators_.push_back(divider);
  }
}

void ZASegmentedControl::fill(Fill what) {
  const auto& names = what == Fill::Titles ? titles_ : what == Fill::Images ? images_ : bgImages_;
  // A list is applied only when it has exactly one name per button, which also keeps names[i]
  // within range.
  if (names.size() != buttons_.size()) return;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    ui::Button& b = *buttons_[i];
    switch (what) {
      case Fill::Titles:
        b.setTitle(names[i]);
        break;
      case Fill::Images: {
        gfx::Image image = centred(png(names[i]));
        // The same picture for normal (0), highlighted and disabled, so the icon stays put when
        // its button becomes the selected one.
        for (unsigned state : {0u, unsigned(ui::kStateHighlighted), unsigned(ui::kStateDisabled)})
          b.setImage(image, state);
        break;
      }
      case Fill::Backgrounds:
        b.setBackgroundImage(centred(png(names[i])));
        b.setBackgroundImage(centred(pressedPng(names[i])), ui::kStateHighlighted);
        // The selected button is the disabled one, so giving that state the pressed picture is
        // what makes the selection visible.
        b.setBackgroundImage(centred(pressedPng(names[i])), ui::kStateDisabled);
        break;
    }
  }
  // Goes through the press handler so that the selected button is disabled again after a rebuild.
  // This also notifies the delegate, once for each list that is applied; with the initial index 0,
  // the first button is chosen.
  if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(buttons_.size()))
    tabButtonDidPressed(*buttons_[static_cast<std::size_t>(selectedIndex_)]);
}

void ZASegmentedControl::restoreButtonStateWithButton(const ui::Button& pressed) {
  // Enables all the buttons but the pressed one, so a single button is selected at a time.
  for (auto& b : buttons_) b->setEnabled(b->tag() != pressed.tag());
  selectedIndex_ = pressed.tag();
}

void ZASegmentedControl::tabButtonDidPressed(ui::Button& button) {
  restoreButtonStateWithButton(button);
  // The selection is already updated here, so the delegate sees the new selectedIndex().
  // isSelected_ is set afterwards and is still false during the very first call.
  if (delegate_) delegate_->segmentedControlTouchedAtIndex(*this, button.tag());
  isSelected_ = true;
}

void ZASegmentedControl::setSelectedIndex(int index) {
  // Stored before the range check, so an index may be set while there are no buttons yet: 2 set
  // first takes effect when three titles arrive. Once the button exists, the call counts as a
  // press and the delegate is told.
  selectedIndex_ = index;
  if (index >= 0 && index < static_cast<int>(buttons_.size()))
    tabButtonDidPressed(*buttons_[static_cast<std::size_t>(index)]);
}

void ZASegmentedControl::setBgImageName(const std::string& name) {
  bgImageName_ = name;
  backgroundImageView_->setImage(ui::BundleImages::named(name));
}

void ZASegmentedControl::setSeparatorImageName(const std::string& name) {
  // Remembered for dividers made later by setSegmentCountType, while the loop updates those that
  // exist, so the name can be set before or after the lists.
  separatorImageName_ = name;
  for (auto& s : separators_) s->setImage(centred(ui::BundleImages::named(name)));
}
