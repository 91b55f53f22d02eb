/*
 * Lays out one topic card from its JSON item and, separately, adds up the row height such a card
 * needs. setInfo() works downwards, each block starting from the y at which the one above ended:
 * text, pictures, voice player, buttons, comment strip, and last the background sized to fit them.
 * height() does a similar sum from the item alone with constants of its own, so spacing changed in
 * one has to be weighed in the other. The strip's position lives in commentIndex_, which setInfo()
 * resets or keeps, nextCommentWithAnimation() advances and the end-of-scroll callback wraps round.
 */
#include "groups/ZATeamDetailTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "compose/ZEAudioPlayerView.h"
#include "core/TaveloColor.h"
#include "core/ZAUtils_Time.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAWebImageView.h"
#include "frame/ScreenImages.h"
#include "frame/ZAMsgTabNewTagView.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"

namespace {

// setInfo() draws the text and textHeight() measures it with this same width and line limit. If
// the two parted, row heights would stop following the drawn text.
constexpr double kTextWidth = 286;
constexpr double kTextTop = 58;
constexpr unsigned kTextLines = 6;
constexpr double kCommentWidth = 260;
constexpr double kPicture = 90;
// Picture side plus a gap of 6, so the three columns start at x 16, 112 and 208 and the last one
// ends at 298.
constexpr double kPictureStep = 96;
constexpr int kTailTruncation = 4;

// The outcome of one rich text layout: the elements a Uniview is given and the rectangle they take
// up, from which the frames around them are worked out.
struct LaidOut {
  base::ArrayRef elements;
  gfx::Rect printed;
  // Nothing to show: no elements, or only empty runs.
  bool empty() const { return !elements || elements->empty() || printed.height() <= 0; }
};

// The line count is what limits the height here, since the rectangle passed in is kMaxLineWidth
// tall. The elements array is made even when nothing was laid out, so callers can pass it straight
// to setElements(), which also replaces what a reused cell showed before.
LaidOut layOut(const base::Value& segments, double width, std::uint32_t argb, unsigned lines) {
  LaidOut out;
  RichText text(segments);
  auto laid =
      text.generateElements({0, 0, width, RichText::kMaxLineWidth}, &out.printed, gfx::Font::systemFont(15),
                            TaveloColor::colorWithARGB(argb), lines, nullptr, kTailTruncation);
  out.elements = base::Array::make();
  if (laid && !laid->empty()) UniviewArray::combineRichTextElementGroupInfo(*out.elements, laid);
  return out;
}

// The text's laid-out height and emptiness by content, for row heights: a table
// asks every row's height on each reload, and a topic's text does not change. The
// memo follows the text measurer in use and is dropped when it grows large.
struct TextHeight {
  double height = 0;
  bool empty = true;
};

// The key is the content written out as JSON, so topics with equal content share one entry and an
// edited content simply misses. The memo is a function static without a lock, so calls have to
// stay on one thread.
TextHeight textHeight(const base::Value& content) {
  static std::unordered_map<std::string, TextHeight> memo;
  static const gfx::TextMeasurer* measuredBy = nullptr;
  constexpr std::size_t kMemoLimit = 4096;
  const gfx::TextMeasurer* measurer = gfx::TextMeasurer::current().get();
  // Heights measured by another measurer would not fit the text now drawn, so a change of measurer
  // empties the memo. The size is tested before the insertion below: the memo can reach 4097
  // entries, and the next call then clears it.
  if (measurer != measuredBy || memo.size() > kMemoLimit) {
    memo.clear();
    measuredBy = measurer;
  }
  std::string key = ZEJson::jsonWithObject(content).toJsonString();
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  // The colour has no bearing on the result, because only the height and the emptiness are kept.
  LaidOut text = layOut(content, kTextWidth, 0xFF000000, kTextLines);
  TextHeight result{text.printed.height(), text.empty()};
  memo.emplace(std::move(key), result);
  return result;
}

// The one test of a usable topic, shared by setInfo(), height() and imageDownloadTaskArray(), so
// that they agree on which values they turn away.
bool isItem(const ZEJson& item) { return item.json().isDictionary(); }

std::shared_ptr<ui::ImageView> makeImageView(ui::View& parent, const gfx::Rect& frame,
                                             const gfx::Image& image) {
  auto v = std::make_shared<ui::ImageView>(frame);
  v->setImage(image);
  parent.addSubview(v);
  return v;
}

std::shared_ptr<ui::Label> countLabel(ui::View& parent) {
  auto l = std::make_shared<ui::Label>(gfx::Rect());
  l->setBackgroundColor(gfx::Color::clear());
  l->setFont(gfx::Font::systemFont(10));
  l->setTextColor(TaveloColor::colorWithARGB(0xFFC9C9C9));
  parent.addSubview(l);
  return l;
}

std::shared_ptr<ui::Button> ugcButton(ui::View& parent, const char* normal) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect());
  b->setImage(screen_images::image(normal));
  // The -29 matches the 29 by which setInfo() pulls each count label back over the right end of
  // its button.
  b->setImageEdgeInsets({0, -29, 0, 0});
  parent.addSubview(b);
  return b;
}

double bottomOf(const ui::View& v) { return v.frame().y() + v.frame().height(); }
double rightOf(const ui::View& v) { return v.frame().x() + v.frame().width(); }

}  // namespace

// Creates the lasting subviews once, back to front: the background goes in first so that
// everything else lies above it. Views whose place depends on the item get an empty frame here and
// their real one in setInfo(), which also adds the pictures, the player and the comment lines.
ZATeamDetailTableViewCell::ZATeamDetailTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  bgImageView_ = makeImageView(content, {5, 5, 310, 153},
                               screen_images::stretchable("class_collectspeak_bg@2x.png", 15, 10));
  bgImageView_->setOpaque(true);
  flogoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(16, 15, 35, 35));
  flogoView_->setIconTypeFrameOriginAnchor(0, {17, 17});
  flogoView_->setImageSex(screen_images::image("global_no_avatar@2x.png"), 0);
  flogoView_->setOpaque(true);
  content.addSubview(flogoView_);
  fnameView_ = std::make_shared<Uniview>(gfx::Rect(60, 24, 150, 17));
  content.addSubview(fnameView_);
  admin_ = makeImageView(content, {60, 9, 9, 12}, screen_images::image("team_admin@2x.png"));
  admin_->setHidden(true);
  replyView_ = std::make_shared<ZAMsgTabNewTagView>(gfx::Rect());
  replyView_->setStype(1);
  replyView_->setHidden(true);
  content.addSubview(replyView_);
  timeLabel_ = std::make_shared<ui::Label>(gfx::Rect(249, 25, 55, 15));
  timeLabel_->setBackgroundColor(gfx::Color::clear());
  timeLabel_->setFont(gfx::Font::systemFont(11));
  timeLabel_->setTextColor(TaveloColor::colorWithARGB(0xFFB4B4B4));
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  content.addSubview(timeLabel_);
  recordView_ = std::make_shared<Uniview>(gfx::Rect(17, kTextTop, kTextWidth, 10));
  content.addSubview(recordView_);
  commentButton_ = ugcButton(content, "ugc_btn_comment@2x.png");
  commentButton_->setImage(screen_images::image("ugc_btn_comment_pressed@2x.png"), ui::kStateHighlighted);
  commentLabel_ = countLabel(content);
  intervalImageView_ = makeImageView(content, {}, screen_images::image("global_dividing_line@2x.png"));
  likeButton_ = ugcButton(content, "ugc_btn_praise@2x.png");
  likeLabel_ = countLabel(content);
  bottomBgImageView_ =
      makeImageView(content, {}, screen_images::stretchable("class_collectspeak_bg_bottom@2x.png", 4, 20));
  moreImageView_ = makeImageView(content, {}, screen_images::image("global_icon_ellipsis@2x.png"));
  commentScrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect());
  // The strip is moved by code alone. A drag by the user would leave the offset out of step with
  // commentIndex_.
  commentScrollView_->setUserInteractionEnabled(false);
  commentScrollView_->setPagingEnabled(true);
  // Makes the cell the strip's delegate; without it scrollViewDidEndScrollingAnimation() would not
  // be called and the strip could not wrap back to its first line.
  commentScrolling_ = base::delegation(commentScrollView_, this);
  content.addSubview(commentScrollView_);
}

ZATeamDetailTableViewCell::~ZATeamDetailTableViewCell() = default;

std::string ZATeamDetailTableViewCell::countText(long long count) {
  // 99 stays "99" and 100 becomes "99+". A negative count is not clamped and keeps its sign.
  return count > 99 ? "99+" : std::to_string(count);
}

ui::ViewRef ZATeamDetailTableViewCell::playerView() const {
  // No member remembers the player, so it is looked up by type among the direct subviews. The
  // const_cast only reaches contentView(); nothing is changed.
  for (const auto& v : const_cast<ZATeamDetailTableViewCell*>(this)->contentView().subviews())
    if (std::dynamic_pointer_cast<ZEAudioPlayerView>(v)) return v;
  return nullptr;
}

void ZATeamDetailTableViewCell::setInfo(const ZEJson& t) {
  // A value that is not a topic leaves the cell showing what it showed before.
  if (!isItem(t)) return;
  auto& content = contentView();
  // The loop runs over a copy because removing a view changes the list being walked. Only Uniview
  // children are taken out, the kind layoutComments() adds, so other subviews of the scroll view
  // stay.
  for (const auto& v : std::vector<ui::ViewRef>(commentScrollView_->subviews()))
    if (std::dynamic_pointer_cast<Uniview>(v)) v->removeFromSuperview();

  // Name, a user link.
  const ZEJson& user = t.getJsonForKey("user");
  auto nameSegment =
      base::Dictionary::make({{"t", "2"},
                              {"c", base::Dictionary::make({{"uid", user.getObjectForKey("uid")},
                                                            {"name", user.getObjectForKey("name")},
                                                            {"gender", user.getObjectForKey("gender")},
                                                            {"logo", user.getObjectForKey("logo")}})}});
  LaidOut name = layOut(base::Value(base::Array::make({base::Value(nameSegment)})), 150, 0xFF000000, 1);
  fnameView_->setElements(name.elements);
  // Shrinks the view to the printed name, because the reply badge below is placed from its right
  // edge and has to follow short and long names alike.
  fnameView_->setFrame({fnameView_->frame().origin, name.printed.size});

  // Avatar from memory only: the list fetches it and draws the row again.
  std::string logo = user.getStringForKey("logo");
  auto cached = logo.empty() ? std::nullopt : ui::ImageCache::shared().imageFromMemory(logo);
  if (cached)
    flogoView_->setImageSex(*cached, user.getIntForKey("gender"));
  else
    flogoView_->setImageSex(screen_images::image("global_no_avatar@2x.png"), 0);

  const gfx::Rect avatar = flogoView_->frame();
  admin_->setHidden(!user.getBoolForKey("is_admin"));
  // Hangs the badge over the avatar's lower right corner: for an avatar at 16,15 with side 35 it
  // lands at 35,32 with side 20, reaching 4 past the right edge and 2 past the bottom.
  if (!admin_->isHidden())
    admin_->setFrame({rightOf(*flogoView_) - 16, avatar.y() + avatar.height() - 18, 20, 20});

  replyView_->setFrame({rightOf(*fnameView_), fnameView_->frame().y(), 25, fnameView_->frame().height()});
  long long unread = t.getCountForKey("unread_news");
  replyView_->setHidden(unread < 1);
  // The cap comes before the narrowing cast, so a huge count cannot wrap round in an unsigned.
  if (unread >= 1) replyView_->setNum(static_cast<unsigned>(std::min<long long>(unread, 1000000)));

  timeLabel_->setText(ZAUtils_Time::convert2ShortTime(t.getDoubleForKey("post_time")));

  // Text.
  LaidOut text = layOut(t.getObjectForKey("content"), kTextWidth, 0xFF000000, kTextLines);
  recordView_->setElements(text.elements);
  recordView_->setFrame({17, kTextTop, text.printed.width(), text.printed.height()});
  // The y where the pictures start. A text 36 high gives 58 + 36 + 6 = 100; with no text the gap
  // of 6 is taken back and they start at 58.
  double y0 = std::trunc(kTextTop + text.printed.height() + 6);
  if (text.empty()) y0 -= 6;

  // Pictures.
  for (const auto& v : imageViewArray_) v->removeFromSuperview();
  imageViewArray_.clear();
  images_ = ZEJson::jsonWithObject(t.getObjectForKey("image"));
  // An "image" value that is not an array counts as no pictures.
  const std::size_t n = images_.json().isArray() ? images_.count() : 0;
  for (std::size_t k = 0; k < n; ++k) {
    // Fills rows of three from the left: picture 4 is in column 1 of row 1, at x 112 and y0 + 96.
    gfx::Rect frame(16 + kPictureStep * static_cast<double>(k % 3),
                    y0 + kPictureStep * static_cast<double>(k / 3), kPicture, kPicture);
    auto picture = std::make_shared<ZAWebImageView>(frame);
    picture->setBackgroundColor(TaveloColor::colorWithARGB(0xFFF2F2F2));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setImageUrl(images_.getStringForIndex(static_cast<std::int32_t>(k)));
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    // The tag carries the picture's index to the click handler. The button has the picture's own
    // frame and is added after it, so it lies on top and takes the tap.
    button->setTag(static_cast<int>(k));
    button->addTarget(
        this, [this](ui::Control& sender) { imageButtonClicked(static_cast<ui::Button&>(sender)); },
        ui::kTouchUpInside);
    content.addSubview(picture);
    content.addSubview(button);
    imageViewArray_.push_back(picture);
    imageViewArray_.push_back(button);
  }
  // A row that is only partly filled still takes its full step: 4 pictures make 2 rows, so y1 is
  // y0 + 192.
  double y1 = n ? std::trunc(y0 + kPictureStep * std::ceil(static_cast<double>(n) / 3)) : y0;

  // Voice: the running player of the same clip comes back.
  if (auto old = playerView()) old->removeFromSuperview();
  // The buttons hang from y2. It is y1 - 4 without a clip and y1 + 36 with one, so a player pushes
  // them 40 lower.
  double y2 = y1 - 4;
  const ZEJson& audio = t.getJsonForKey("audio");
  if (audio.json().isDictionary() && audio.count() > 0) {
    std::string url = audio.getStringForKey("url");
    auto player = ZEAudioPlayerView::getPlayerViewByUrl(url, t.getIdForKey("topicid").value(), kPlayerTag);
    player->setOpaque(true);
    player->setFrame({16, y1 + 2, 204, 36});
    // A negative length becomes 0 here, as it would turn into a huge number once cast to unsigned.
    player->setTimes(static_cast<std::uint32_t>(std::max(0, audio.getIntForKey("len"))));
    player->setUrl(url);
    content.addSubview(player);
    y2 = y1 + 36;
  }

  // Buttons and counts.
  commentButton_->setFrame({188, y2 - 5, 68, 39});
  commentLabel_->setFrame({rightOf(*commentButton_) + 2 - 29, y2 - 1, 27, 29});
  commentLabel_->setText(countText(t.getCountForKey("cnum")));
  intervalImageView_->setFrame({rightOf(*commentLabel_), y2 - 1, 2, 29});
  likeButton_->setFrame({rightOf(*intervalImageView_) - 5, y2 - 5, 68, 39});
  // Set on each pass, because a reused cell may still carry the liked picture of another topic or
  // of setLikeState().
  likeButton_->setImage(screen_images::image(t.getBoolForKey("like_flag") ? "ugc_btn_praise_pressed@2x.png"
                                                                          : "ugc_btn_praise@2x.png"));
  likeLabel_->setFrame({rightOf(*likeButton_) + 2 - 29, y2 - 1, 29, 29});
  likeLabel_->setText(countText(t.getCountForKey("upnum")));

  // Another topic starts its strip at the first comment; the same one keeps its place.
  std::string topicid = t.getStringForKey("topicid");
  // Has to come before layoutComments(), which checks commentIndex_ against the new number of
  // lines.
  if (topicid != topicid_) {
    topicid_ = topicid;
    commentIndex_ = 0;
    commentScrollView_->setContentOffset({0, 0});
  }
  // The buttons end at y2 + 34. layoutComments() moves this value past the strip, so the
  // background can be sized only after that call.
  double bottom = std::trunc(bottomOf(*commentButton_));
  layoutComments(t.getJsonForKey("comment_list"), bottom);
  bgImageView_->setFrame({5, 5, 310, bottom - 8});
}

// Takes bottom as the end of the buttons and hands it back as the end of the content: 2 further
// without comments, 30 further with them.
void ZATeamDetailTableViewCell::layoutComments(const ZEJson& comments, double& bottom) {
  const bool shown = comments.json().isArray() && comments.count() > 0;
  commentScrollView_->setHidden(!shown);
  bottomBgImageView_->setHidden(!shown);
  moreImageView_->setHidden(!shown);
  if (!shown) {
    // Emptied so that the ticker does not go on stepping through the previous topic's comments.
    commentListJson_ = ZEJson::jsonWithArray();
    bottom += 2;
    return;
  }
  bottomBgImageView_->setFrame({8, bottom - 10, 304, 34});
  moreImageView_->setFrame({279, bottom - 4, 29, 29});
  // A copy: the strip's lines stay what they were laid out from.
  commentListJson_ = ZEJson::jsonWithObject(comments.json().deepCopy());
  const std::size_t count = comments.count();
  const std::size_t lines = count >= 2 ? count + 1 : count;
  for (std::size_t j = 0; j < lines; ++j) {
    const ZEJson& comment = comments.getJsonForIndex(static_cast<std::int32_t>(j % count));
    LaidOut line = layOut(comment.getObjectForKey("content"), kCommentWidth, 0xFF666666, 1);
    auto view = std::make_shared<Uniview>(
        gfx::Rect(0, kCommentLineHeight * static_cast<double>(j), kCommentWidth, kCommentLineHeight));
    view->setElements(line.elements);
    commentScrollView_->addSubview(view);
  }
  commentScrollView_->setFrame({18, bottom + 1, kCommentWidth, kCommentLineHeight});
  // scrollViewDidEndScrollingAnimation() works the number of lines out of this height, so it has
  // to stay a whole multiple of kCommentLineHeight.
  commentScrollView_->setContentSize({kCommentWidth, kCommentLineHeight * static_cast<double>(lines)});
  // The strip's place stays within this topic's lines.
  if (commentIndex_ >= static_cast<int>(lines)) {
    commentIndex_ = 0;
    commentScrollView_->setContentOffset({0, 0});
  }
  bottom = std::trunc(bottom + moreImageView_->frame().height() + 1);
}

// A text 36 high with four pictures, no clip and no comments gives 36 + 2 + 58 = 96, plus two
// picture rows 288, plus 31 for the buttons, 319 in all.
double ZATeamDetailTableViewCell::height(const ZEJson& t) {
  if (!isItem(t)) return 100;
  TextHeight text = textHeight(t.getObjectForKey("content"));
  double h = std::trunc(text.height + 2 + kTextTop);
  if (text.empty) h -= 2;
  const ZEJson& images = t.getJsonForKey("image");
  std::size_t n = images.json().isArray() ? images.count() : 0;
  if (n > 0) h = std::trunc(h + kPictureStep * std::ceil(static_cast<double>(n) / 3));
  const ZEJson& audio = t.getJsonForKey("audio");
  if (audio.json().isDictionary() && audio.count() > 0) h += 43;
  const ZEJson& comments = t.getJsonForKey("comment_list");
  // The && binds tighter than the ?:, so 59 is added for a non-empty array and 31 otherwise.
  h += comments.json().isArray() && comments.count() > 0 ? 59 : 31;
  return h;
}

std::vector<std::string> ZATeamDetailTableViewCell::imageDownloadTaskArray(const ZEJson& t) {
  std::vector<std::string> urls;
  if (!isItem(t)) return urls;
  auto& cache = ui::ImageCache::shared();
  std::string logo = t.getJsonForKey("user").getStringForKey("logo");
  // The same memory lookup setInfo() makes, so an avatar it would replace with the placeholder is
  // one the list is told to fetch.
  if (!logo.empty() && !cache.imageFromMemory(logo)) urls.push_back(logo);
  if (t.getObjectForKey("pic").isString()) {
    std::string pic = t.getStringForKey("pic");
    if (!pic.empty() && !cache.imageFromMemory(pic)) urls.push_back(pic);
  }
  return urls;
}

void ZATeamDetailTableViewCell::nextCommentsInSight(ui::TableView& table) {
  if (table.isDragging() || table.isDecelerating()) return;
  // The cast passes over rows of other kinds in the same table.
  for (const auto& cell : table.visibleCells())
    if (auto topic = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(cell))
      topic->nextCommentWithAnimation();
}

void ZATeamDetailTableViewCell::nextCommentWithAnimation() {
  const std::size_t count = commentListJson_.json().isArray() ? commentListJson_.count() : 0;
  // A single comment has no copy below it and nothing to step to.
  if (count == 1) return;
  if (count == 0) {
    commentScrollView_->setHidden(true);
    return;
  }
  ++commentIndex_;
  commentScrollView_->setContentOffset({0, commentIndex_ * commentScrollView_->frame().height()}, true);
  if (commentIndex_ > static_cast<int>(count)) commentIndex_ = 0;
}

void ZATeamDetailTableViewCell::scrollViewDidEndScrollingAnimation(ui::ScrollView& strip) {
  const double line = strip.frame().height();
  // A strip not laid out yet has no height, and the division below needs one.
  if (line <= 0) return;
  // Three comments make a content height of 76; 76 / 19 - 1 = 3 is the index of the copy. The jump
  // to the top is not animated and shows the same comment, so the strip seems to run on without
  // end.
  if (commentIndex_ == static_cast<int>(strip.contentSize().height / line) - 1) {
    commentIndex_ = 0;
    strip.setContentOffset({0, 0});
  }
}

void ZATeamDetailTableViewCell::setLikeState() {
  // Changes the picture alone. The count and the item stay as they are, and the next setInfo()
  // goes by the item's "like_flag" again.
  likeButton_->setImage(screen_images::image("ugc_btn_praise_pressed@2x.png"));
}

void ZATeamDetailTableViewCell::imageButtonClicked(ui::Button& button) {
  if (imageClick_) imageClick_(button, images_);
}
