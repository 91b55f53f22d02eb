/*
 * Shows people who can be added as friends, in two kinds of row that share one base. The base lays
 * out the logo, the name and a spot on the right whose content follows a state number. Each
 * derived row adds its own information lines, and its setInfo reads a record, sets those lines and
 * ends in fill, which sets the name and logo and passes the record's state to setState. The rows
 * keep no copy of the record here, so a change of state comes through setState or another setInfo.
 */
#include "friends/FindFriendCells.h"

#include "core/ZEJson.h"
#include "friends/FriendViews.h"
#include "platform/ui/BundleImages.h"

namespace {

gfx::Color shadowWhite(double alpha) { return gfx::Color::white().withAlpha(alpha); }

}  // namespace

// Gives the information lines of the derived rows one look. It only builds the label; the caller
// keeps it and adds it to the content view.
std::shared_ptr<ui::Label> ZAAddStateCell::infoLine(const gfx::Rect& frame, double fontSize) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(gfx::Font::systemFont(fontSize));
  label->setTextColor(gfx::Color::hex(0x999999));
  label->setShadowColor(shadowWhite(0.75));
  label->setShadowOffset({0, 1});
  label->setBackgroundColor(gfx::Color::clear());
  return label;
}

// The shape carries what differs between the rows: height, logo size, where the text starts, and
// whether state 3 is understood. The add button, the requested label and the spinner are placed
// over the same spot on the right, and setState decides which is seen; until it is called, the add
// button is.
ZAAddStateCell::ZAAddStateCell(std::string reuseIdentifier, const Shape& shape)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), shape_(shape) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  line1View_ = friend_views::line({0, 0, 320, 1}, shadowWhite(0.3));
  // Sits on the last point of the row, so it depends on the shape's height: y 53 in a row of 54.
  line2View_ = friend_views::line({0, shape.height - 1, 320, 1}, gfx::Color::hex(0xEDE8E3));
  contentView().addSubview(line1View_);
  contentView().addSubview(line2View_);
  friendLogoView_ = std::make_shared<ZAFriendLogoView>(gfx::Rect(8, 9, shape.logoSide, shape.logoSide + 1));
  contentView().addSubview(friendLogoView_);

  gfx::Font nameFont = gfx::Font::systemFont(15);
  nameLabel_ = std::make_shared<ui::Label>(gfx::Rect(shape.textX, 6, 175, nameFont.lineHeight()));
  nameLabel_->setFont(nameFont);
  nameLabel_->setTextColor(gfx::Color::black());
  nameLabel_->setShadowColor(shadowWhite(0.75));
  nameLabel_->setShadowOffset({0, 1});
  nameLabel_->setBackgroundColor(gfx::Color::clear());
  contentView().addSubview(nameLabel_);

  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(279, 14, 27, 27));
  addButton_->setBackgroundImage(ui::BundleImages::named("globle_btn_add@2x.png"));
  addButton_->setBackgroundImage(ui::BundleImages::named("globle_btn_add_pressed@2x.png"),
                                 ui::kStateHighlighted);
  contentView().addSubview(addButton_);

  finfishAddedLabel_ = std::make_shared<ui::Label>(gfx::Rect(277, 14, 50, 27));
  finfishAddedLabel_->setText(kRequested);
  finfishAddedLabel_->setFont(gfx::Font::systemFont(11));
  finfishAddedLabel_->setTextColor(gfx::Color::hex(0xB4B4B4));
  finfishAddedLabel_->setShadowColor(shadowWhite(0.3));
  finfishAddedLabel_->setShadowOffset({0, 1});
  finfishAddedLabel_->setBackgroundColor(gfx::Color::clear());
  finfishAddedLabel_->setHidden(true);
  contentView().addSubview(finfishAddedLabel_);

  loadingView_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  gfx::Rect spin = loadingView_->frame();
  // Moves the spinner to the add button's place but keeps its own size; 27, the side of the
  // button, stands in for a side that is zero.
  loadingView_->setFrame(
      {279, 14, spin.width() > 0 ? spin.width() : 27, spin.height() > 0 ? spin.height() : 27});
  loadingView_->setHidesWhenStopped(true);
  loadingView_->stopAnimating();
  contentView().addSubview(loadingView_);
}

// State 0 offers the add button, 1 shows the spinner while a request runs, 2 shows the requested
// label. Each of these sets all three views, so a reused row carries nothing over from its last
// state.
void ZAAddStateCell::setState(int state) {
  state_ = state;
  switch (state) {
    case 0:
      addButton_->setHidden(false);
      loadingView_->stopAnimating();
      finfishAddedLabel_->setHidden(true);
      break;
    case 1:
      addButton_->setHidden(true);
      loadingView_->startAnimating();
      finfishAddedLabel_->setHidden(true);
      break;
    case 2:
      addButton_->setHidden(true);
      loadingView_->stopAnimating();
      finfishAddedLabel_->setHidden(false);
      break;
    case 3:
      // State 3 leaves the spot empty, but only in rows whose shape knows it. In other rows state_
      // becomes 3 while the views stay as they were, just as with an unknown number.
      if (!shape_.knowsFriends) break;
      addButton_->setHidden(true);
      loadingView_->stopAnimating();
      loadingView_->setHidden(true);
      finfishAddedLabel_->setHidden(true);
      break;
    default:
      break;
  }
}

// Last step of both setInfo methods. The text has to be set before sizeToFit, which measures it;
// from then on the name label is as wide as its text rather than the 175 points it was built with.
void ZAAddStateCell::fill(const std::string& name, const std::string& logo, int cellState) {
  nameLabel_->setText(name);
  nameLabel_->sizeToFit();
  // An empty address is passed as no address at all, so the logo view can tell a missing picture
  // from one to load.
  friendLogoView_->setImageUrl(logo.empty() ? std::nullopt : std::optional<std::string>(logo));
  setState(cellState);
}

// ---- People you may know ----

ZAMaybeKnowTableViewCell::ZAMaybeKnowTableViewCell(std::string reuseIdentifier)
    : ZAAddStateCell(std::move(reuseIdentifier), {54, 35, 51, false}) {
  infoLabel_ = infoLine({51, 31, 220, gfx::Font::systemFont(12).lineHeight()}, 12);
  // This line keeps its fixed width of 220, ending at x 271 before the button at 279, and long
  // text loses its middle. It is therefore not resized to its text in setInfo, unlike the lines of
  // the search row.
  infoLabel_->setLineBreakMode(ui::LineBreakMode::MiddleTruncation);
  contentView().addSubview(infoLabel_);
}

void ZAMaybeKnowTableViewCell::setInfo(const base::Value& info) {
  ZEJson json = ZEJson::jsonWithObject(info);
  // Both flags are compared as text. A contact from the phone book gets a fixed sentence, worded
  // for gender "0" or for anything else, a missing value included; other people get the
  // "samefriends" text.
  if (json.getStringForKey("bycontact") == "1")
    infoLabel_->setText(json.getStringForKey("gender") == "0" ? "他是你的手机通讯录好友"
                                                              : "她是你的手机通讯录好友");
  else
    infoLabel_->setText(std::string(json.getStringForKey("samefriends")));
  fill(std::string(json.getStringForKey("name")), std::string(json.getStringForKey("icon120")),
       json.getIntForKey("cellState"));
}

// ---- Search results ----

ZASearchFriendTableViewCell::ZASearchFriendTableViewCell(std::string reuseIdentifier)
    : ZAAddStateCell(std::move(reuseIdentifier), {64, 45, 60, true}) {
  selectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, 64));
  selectedImageView_->setImage(ui::BundleImages::named("global_list_grain_bg_pressed@2x.png"));
  selectedImageView_->setAutoresizingMask(ui::kFlexibleHeight);
  selectedImageView_->setHidden(true);
  // Placed at the bottom of the content, behind what the base constructor has already added.
  contentView().insertSubview(selectedImageView_, 0);
  nameLabel_->setFrame({60, 6, 175, nameLabel_->frame().height()});
  double line = gfx::Font::systemFont(12).lineHeight();
  // The two lines start 15 points apart, at y 26 and 41, under the name at y 6.
  infoLabel_ = infoLine({60, 26, 180, line}, 11);
  infoLabel2_ = infoLine({60, 41, 180, line}, 11);
  contentView().addSubview(infoLabel_);
  contentView().addSubview(infoLabel2_);
}

void ZASearchFriendTableViewCell::setInfo(const base::Value& info) {
  ZEJson json = ZEJson::jsonWithObject(info);
  infoLabel_->setText(std::string(json.getStringForKey("city")));
  // Resized each time, after the text is set, because the row may have held a longer or shorter
  // one before.
  infoLabel_->sizeToFit();
  infoLabel2_->setText(std::string(json.getStringForKey("samefriends")));
  infoLabel2_->sizeToFit();
  fill(std::string(json.getStringForKey("name")), std::string(json.getStringForKey("icon120")),
       json.getIntForKey("cellState"));
}

void ZASearchFriendTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // Stands in for the selection style, which the base constructor turns off.
  selectedImageView_->setHidden(!highlighted);
}
