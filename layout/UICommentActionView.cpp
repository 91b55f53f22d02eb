/*
 * Runs a comment input bar that slides up over the key window, holding a text field, a face button
 * and, on secret bars, a lock button. A bar is created and given its views, then show() attaches
 * it and starts editing; typed text and picked faces go into the same field, and send() hands the
 * trimmed text to the delegate. The bar follows the system keyboard or rests on the face keyboard,
 * and grows with its text. cancel() and delayExit() end it through one "hide" animation, whose
 * stop callback detaches the views and drops the bar's hold on itself.
 */
#include "layout/UICommentActionView.h"

#include <cmath>
#include <cstdlib>

#include "core/ZAStretchableImageCache.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kFaceIcon = "btn_comment_face@2x.png";
constexpr const char* kKeyboardIcon = "btn_comment_keyboard@2x.png";
constexpr const char* kLockOn = "btn_comment_lockon@2x.png";
constexpr const char* kLockOff = "btn_comment_lockoff@2x.png";

// Parses the leading number only, so "4.3.3" gives 4.3, and a string that starts with no number
// gives 0. That is enough for the comparisons with 5.0 below.
double systemVersion() { return std::atof(ui::Screen::main().systemVersion().c_str()); }

// True for either half of a pair; code that must know which half it has compares against the
// narrower ranges itself.
bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

// --- Creation ---

std::shared_ptr<UICommentActionView> UICommentActionView::create(const gfx::Rect& floatFrame, int kind) {
  // Setup is a second step because initlize() takes a shared handle to the bar, which does not
  // exist yet while the constructor runs.
  auto bar = std::make_shared<UICommentActionView>(Key{}, floatFrame, kind);
  bar->initlize(kind);
  return bar;
}

std::shared_ptr<UICommentActionView> UICommentActionView::initWithComment() { return create({}, kComment); }

// The non-empty frame matters beyond position: contextSizeChanged() animates for such a bar, while
// one created with an empty frame resizes at once until beginEdit() gives it the window's frame.
std::shared_ptr<UICommentActionView> UICommentActionView::initWithFloat() {
  return create({0, 0, 320, kBarHeight}, kComment);
}

std::shared_ptr<UICommentActionView> UICommentActionView::initWithSecretComment(
    const std::string& placeholder, bool isSecretByDefault) {
  auto bar = create({}, kSecret);
  // Must come after create(), since initlize() resets the flag to false, and before the secret
  // setup, which reads it to choose the lock icon and the placeholder's visibility.
  bar->isSecretComment_ = isSecretByDefault;
  bar->setupSecretCommentUI(placeholder);
  return bar;
}

UICommentActionView::UICommentActionView(Key, const gfx::Rect& floatFrame, int kind)
    : frame_(floatFrame), type_(kind) {}

// The text view is shared and may outlive the bar, and it was given a plain pointer to the bar as
// its delegate, so both links are cut here. The field is null if initlize() did not run.
UICommentActionView::~UICommentActionView() {
  if (textInput_) {
    textInput_->setObserver(nullptr);
    textInput_->setTextDelegate(nullptr);
  }
}

// Builds the view tree once. Order matters at the end: updateSendButton() and contextSizeChanged()
// use the field, its background and the send button, so these must all exist by then.
void UICommentActionView::initlize(int kind) {
  type_ = kind;
  std::weak_ptr<UICommentActionView> weak = base::sharedFrom<UICommentActionView>(this);
  auto& images = ZAStretchableImageCache::sharedInstance();

  commentView_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, 0, 320, kBarHeight));
  commentView_->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
  commentView_->setUserInteractionEnabled(true);

  btnEmotion_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(272, 2, 49, 49));
  btnEmotion_->setBackgroundImage(ui::BundleImages::named("globle_smiley_btn_bottom_gray@2x.png"));
  btnEmotion_->addTarget(
      this, [this](ui::Control&) { emotionChangeClicked(); }, ui::kTouchUpInside);
  btnEmotion_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleTopMargin);

  textInput_ = std::make_shared<UICorrectInlinePromptTextView>(gfx::Rect(9, 8, 263, 31));
  // The bar owns the text view, so a strong handle captured here would form a cycle and keep both
  // alive; the weak one is locked for the length of a call.
  textInput_->setObserver([weak] {
    if (auto bar = weak.lock()) bar->contextSizeChanged();
  });
  textInput_->setTextDelegate(this);
  textInput_->setFont(gfx::Font::systemFont(15));
  textInput_->setTextColor(gfx::Color::black());
  textInput_->setBackgroundColor(gfx::Color::clear());
  textInput_->setReturnKeyType(ui::ReturnKeyType::Done);
  textInput_->setBounces(false);
  textInput_->setScrollsToTop(true);
  textInput_->setScrollEnabled(false);
  textInput_->setClipsToBounds(true);
  textInput_->setAutoresizesSubviews(false);
  textInput_->setContentInset({});

  // The field stretches in its middle column and in its rows between a fifth from each edge.
  gfx::Image field = ui::BundleImages::named("globle_input_bottom_bg@2x.png");
  // The caps are rounded down to whole points: an image 41 wide and 32 high gets 20 and 6. A null
  // image has no size to work from and is passed on unchanged.
  if (!field.isNull())
    field = field.stretchable(std::floor(field.size().width * 0.5), std::floor(field.size().height * 0.2));
  bg_ = std::make_shared<ui::ImageView>(field);
  bg_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  gfx::Rect t = textInput_->frame();
  bg_->setFrame({t.x(), t.y() + 3, t.width() - 1, 32});

  commentView_->addSubview(bg_);
  commentView_->addSubview(textInput_);
  commentView_->addSubview(btnEmotion_);
  if (kind == kReply) {
    // The avatar view belongs to the screen frame; a process without it shows none.
    logo_ = base::ClassRegistry::createAs<ui::View>("ZEHeaderIconView");
    if (logo_) {
      logo_->setFrame({18, 8, 25, 26});
      logo_->setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleBottomMargin);
      commentView_->addSubview(logo_);
    }
    auto mark = std::make_shared<ui::ImageView>(gfx::Rect(7, 15, 10, 12));
    mark->setImage(ui::BundleImages::named("reply@2x.png"));
    commentView_->addSubview(mark);
  }

  sendButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(241, kBarHeight - 41, 74, 34));
  sendButton_->setBackgroundImage(images.imageNamed("btn_comment_commit.png", 7, 14));
  sendButton_->setBackgroundImage(images.imageNamed("btn_comment_commit_pressed.png", 7, 14),
                                  ui::kStateHighlighted);
  sendButton_->setTitle("发送");
  sendButton_->setFont(gfx::Font::systemFont(18));
  sendButton_->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, 0.4));
  sendButton_->titleLabel().setShadowOffset({0, 1});
  sendButton_->addTarget(
      this, [this](ui::Control&) { send(); }, ui::kTouchUpInside);
  // Starts hidden, yet it is still laid out and coloured with the rest, so its frame stays right
  // if it is shown.
  sendButton_->setHidden(true);
  commentView_->addSubview(sendButton_);

  isEmotion_ = false;
  isSecretComment_ = false;
  updateSendButton();
  contextSizeChanged();
}

// Adapts a bar that initlize() has already built, working by offsets from the current frames, so
// it must run once. The field goes from x 9, width 263 to x 42, width 245, which makes room for
// the lock on the left.
void UICommentActionView::setupSecretCommentUI(const std::string& placeholder) {
  gfx::Rect t = textInput_->frame();
  textInput_->setFrame({t.x() + 33, t.y(), t.width() - 18, t.height()});
  t = textInput_->frame();
  gfx::Rect b = bg_->frame();
  bg_->setFrame({t.x(), b.y(), t.width() - 1, b.height()});

  placeholderLabel_ = std::make_shared<ui::Label>();
  placeholderLabel_->setBackgroundColor(gfx::Color::clear());
  placeholderLabel_->setFont(gfx::Font::systemFont(15));
  placeholderLabel_->setTextColor(gfx::Color::rgba(0.667, 0.667, 0.667, 1));
  // Placed under the text view, whose clear background lets the placeholder show through.
  commentView_->insertSubviewBelow(placeholderLabel_, textInput_.get());
  secretPlaceholder_ = placeholder;
  placeholderLabel_->setText(placeholder);
  placeholderLabel_->sizeToFit();
  gfx::Rect p = placeholderLabel_->frame();
  placeholderLabel_->setFrame({t.x() + 8, t.y() + 5, p.width(), p.height()});
  placeholderLabel_->setHidden(!isSecretComment_);

  secretButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(29, 2, 49, 49));
  secretButton_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleTopMargin);
  secretButton_->setBackgroundImage(ui::BundleImages::named(isSecretComment_ ? kLockOn : kLockOff));
  secretButton_->addTarget(
      this, [this](ui::Control&) { onSecretClick(); }, ui::kTouchUpInside);
  commentView_->addSubview(secretButton_);

  // Moves the left edge by 15 and narrows by 15, so the right edge stays where it was: 241 + 74
  // and 256 + 59 are both 315.
  gfx::Rect s = sendButton_->frame();
  sendButton_->setFrame({s.x() + 15, s.y(), s.width() - 15, s.height()});
  updateSendButton();
  contextSizeChanged();
}

// --- Showing and ending ---

void UICommentActionView::show() {
  // A second call while the bar is up is ignored; otherwise beginEdit() would add another face
  // keyboard and observe the keyboard again.
  if (isShow_) return;
  isShow_ = true;
  beginEdit();
}

// Attaches the bar and starts editing. The face keyboard stays in the window beneath the bar until
// endEdit() slides it away, so when the system keyboard leaves, the bar has something to rest on.
// Without a key window the views are not attached, but the rest still runs.
void UICommentActionView::beginEdit() {
  auto window = ui::Application::shared().keyWindowRef();
  view_ = window;
  auto& center = base::NotificationCenter::defaultCenter();
  double v = systemVersion();
  // Observed before the field takes focus below, so the notification for the first keyboard is not
  // missed. The handles are kept because endEdit() stops observing by resetting them.
  keyboardShows_ = center.observe(ui::Keyboard::kWillShow, [this, v](const base::Notification& n) {
    if (v < 5.0)
      keyboardShow(n);
    else
      keyboardChange(n);
  });
  keyboardHides_ =
      center.observe(ui::Keyboard::kWillHide, [this](const base::Notification& n) { keyboardHide(n); });

  std::weak_ptr<UICommentActionView> weak = base::sharedFrom<UICommentActionView>(this);
  faceKeyboard_ =
      std::make_shared<ZAFaceInputView>(gfx::Rect(0, 416, 320, ZAFaceInputView::kHeight), weak, 0);
  faceKeyboard_->setTag(kFaceKeyboardTag);
  // The bar is added after the face keyboard so that it is drawn above it where the two overlap.
  if (window) {
    window->addSubview(faceKeyboard_);
    window->addSubview(commentView_);
    frame_ = window->frame();
  }
  // Keeps the bar alive while it is on screen even if its creator lets go; animationDidStop()
  // releases this hold, so each showing has to end in the "hide" animation.
  self_ = base::sharedFrom<UICommentActionView>(this);

  // Start position just under the screen; the animation below brings the face keyboard up by its
  // own height.
  faceKeyboard_->setFrame({0, kScreenHeight, 320, ZAFaceInputView::kHeight});
  ui::Animation::animate(0.5, [this] {
    gfx::Rect c = commentView_->frame();
    commentView_->setFrame({c.x(), kScreenHeight + 1, c.width(), c.height()});
    faceKeyboard_->setFrame({0, kScreenHeight - ZAFaceInputView::kHeight, 320, ZAFaceInputView::kHeight});
  });

  textInput_->becomeFirstResponder();
  selectRange_ = textInput_->selectedRange();
  // send() and cancel() do nothing until this is set, so a callback fired during the setup above
  // cannot commit or end the bar.
  compeleteStatus_ = kShowing;
  updateSendButton();
  if (type_ == kSecret && placeholderLabel_ && !textInput_->text().empty())
    placeholderLabel_->setHidden(true);
}

void UICommentActionView::cancel() {
  if (!isShow_ || compeleteStatus_ != kShowing) return;
  isShow_ = false;
  // Set before endEdit(), which takes focus from the field: the send() in textViewDidEndEditing()
  // then returns at its status check, and cancelled text is not committed.
  compeleteStatus_ = kEnded;
  ui::Animation::begin("hide");
  if (auto d = delegate()) d->inputCancel(*this);
  endEdit();
  ui::Animation::commit();
}

// Ends the bar through the same animation as cancel() but reports inputFinish. The extra view may
// be null; it is hidden after the commit, so it is not part of the slide.
void UICommentActionView::delayExit(const std::shared_ptr<ui::View>& view) {
  if (auto d = delegate()) d->inputFinish(*this);
  ui::Animation::begin("hide");
  endEdit();
  ui::Animation::commit();
  if (view) view->setHidden(true);
}

// Runs inside the caller's "hide" animation.
void UICommentActionView::endEdit() {
  // Observation stops before the field loses focus; otherwise the keyboard's will-hide
  // notification would reach keyboardHide(), whose moveBar() would compete with the slide out.
  keyboardShows_.reset();
  keyboardHides_.reset();
  textInput_->resignFirstResponder();
  if (faceKeyboard_) faceKeyboard_->setDelegate(std::weak_ptr<ZAFaceInputViewDelegate>());
  double y = kScreenHeight;
  // The delegate may name the y the bar slides to; without a delegate or a value it leaves past
  // the bottom edge.
  if (auto d = delegate()) y = d->exitScrollToWhere(*this).value_or(kScreenHeight);
  ui::Animation::setDuration(0.2);
  // Makes the bar receive animationDidStop(), which finishes the teardown.
  ui::Animation::setDelegate(base::sharedFrom<UICommentActionView>(this));
  commentView_->setFrame({0, y, 320, kBarHeight});
  if (faceKeyboard_) faceKeyboard_->setFrame({0, kScreenHeight, 320, ZAFaceInputView::kHeight});
  textInput_->setContentOffset({0, 0});
}

// Last step of ending, reached when the animation set up by endEdit() stops. Other animation names
// are ignored. The delegate is told after the views are detached and while the bar is still held.
void UICommentActionView::animationDidStop(const std::string& name, bool, const std::any&) {
  if (name != "hide") return;
  compeleteStatus_ = kEnded;
  commentView_->removeFromSuperview();
  if (faceKeyboard_) faceKeyboard_->removeFromSuperview();
  if (auto d = delegate()) d->exitCompelete(*this);
  // The last owner may be this hold; it goes when this call returns.
  auto keep = std::move(self_);
  self_.reset();
}

// Common end of the send button, the Return key, the face keyboard's return and loss of focus.
// Blank text is refused: "  hi " commits "hi", while spaces alone leave the field as it is.
void UICommentActionView::send() {
  std::string text = base::trimmed(textInput_->text());
  if (compeleteStatus_ != kShowing || text.empty()) return;
  // Stored before the delegate call, so the delegate can read the committed text from the object.
  obj_->set("text", text);
  if (auto d = delegate()) d->inputCommit(*this);
  // Clearing the field also stops a double commit: a later send() finds it empty and returns. On a
  // secret bar updateSecretIcon() then brings the placeholder back.
  textInput_->setText("");
  updateSendButton();
  updateSecretIcon();
}

// 0 gives up focus, leaving the face keyboard in view, and 1 brings the system keyboard. Any other
// value only refreshes the button icon.
void UICommentActionView::showKeyboard(int which) {
  if (which == 0) {
    textInput_->resignFirstResponder();
    if (systemVersion() >= 5.0) {
      gfx::Rect c = commentView_->frame();
      // The bar's bottom edge lands one point below the face keyboard's top, so no gap shows
      // between them.
      commentView_->setFrame(
          {c.x(), kScreenHeight - ZAFaceInputView::kHeight - c.height() + 1, c.width(), c.height()});
      btnEmotion_->setBackgroundImage(ui::BundleImages::named(kKeyboardIcon));
    }
  } else if (which == 1) {
    textInput_->becomeFirstResponder();
  }
  refreshToggle();
}

void UICommentActionView::emotionChangeClicked() {
  backEmotionRange_ = {kNotFound, 0};
  if (textInput_->isFirstResponder()) {
    // Read before focus is given up, so the selection can be restored later and faces can be
    // inserted at it.
    selectRange_ = textInput_->selectedRange();
    textInput_->resignFirstResponder();
  } else {
    textInput_->becomeFirstResponder();
    std::size_t length = textInput_->length();
    // The text may have been shortened or cleared meanwhile, so a stale range falls back to the
    // end: {5, 2} in a text of 6 units ends at 7, and the cursor goes to 6.
    if (selectRange_.location == kNotFound || selectRange_.location + selectRange_.length > length)
      textInput_->setSelectedRange({length, 0});
    else
      textInput_->setSelectedRange(selectRange_);
  }
  refreshToggle();
}

// The icon shows what a tap would bring: a face while the field has focus, a keyboard while it
// does not.
void UICommentActionView::refreshToggle() {
  isEmotion_ = !textInput_->isFirstResponder();
  btnEmotion_->setBackgroundImage(ui::BundleImages::named(isEmotion_ ? kKeyboardIcon : kFaceIcon));
}

void UICommentActionView::onSecretClick() {
  isSecretComment_ = !isSecretComment_;
  updateSecretIcon();
}

void UICommentActionView::setIsSecretComment(bool on) {
  isSecretComment_ = on;
  updateSecretIcon();
}

// Changes the title colour only; the button stays tappable, and send() does the real check.
void UICommentActionView::updateSendButton() {
  sendButton_->setTitleColor(textInput_->text().empty() ? gfx::Color::rgba(1, 1, 1, 0.8)
                                                        : gfx::Color::white());
}

void UICommentActionView::updateSecretIcon() {
  // The lock button exists only after setupSecretCommentUI(), so callers such as send() can call
  // this for a bar of any kind.
  if (!secretButton_) return;
  secretButton_->setBackgroundImage(ui::BundleImages::named(isSecretComment_ ? kLockOn : kLockOff));
  if (!placeholderLabel_) return;
  if (isSecretComment_) {
    placeholderLabel_->setText(secretPlaceholder_);
    gfx::Rect p = placeholderLabel_->frame();
    // Refits the size to the text but keeps the origin chosen at setup.
    gfx::Size fit = placeholderLabel_->sizeThatFits({0, 0});
    placeholderLabel_->setFrame({p.x(), p.y(), fit.width, fit.height});
    placeholderLabel_->setHidden(!textInput_->text().empty());
  } else {
    placeholderLabel_->setHidden(true);
  }
}

// --- Keyboards ---

void UICommentActionView::moveBar(double y, double duration) {
  std::weak_ptr<UICommentActionView> weak = base::sharedFrom<UICommentActionView>(this);
  ui::Animation::animate(
      duration,
      [this, y] {
        gfx::Rect c = commentView_->frame();
        commentView_->setFrame({c.x(), y, c.width(), c.height()});
      },
      [weak](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        if (auto d = bar->delegate()) d->inputeAreaMoveToRect(*bar->commentView_);
      });
}

// Used from system 5.0 on, where the end frame decides the position. With a keyboard top at 264
// and a bar 50 high, y is 264 - 50 + 1 = 215, a one-point overlap. A top below 460 counts as no
// keyboard, and the bar rests on the face keyboard.
void UICommentActionView::keyboardChange(const base::Notification& note) {
  gfx::Rect end = ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey);
  double barHeight = commentView_->frame().height();
  if (end.y() <= 460) {
    moveBar(end.y() - barHeight + 1, 0.3);
    btnEmotion_->setBackgroundImage(ui::BundleImages::named(kFaceIcon));
  } else {
    moveBar(kScreenHeight - ZAFaceInputView::kHeight - barHeight + 1, 0.3);
    btnEmotion_->setBackgroundImage(ui::BundleImages::named(kKeyboardIcon));
  }
}

// For systems before 5.0: ignores the notification's frame and assumes a keyboard 216 points high.
void UICommentActionView::keyboardShow(const base::Notification&) {
  moveBar(kScreenHeight - commentView_->frame().height() - 216, 0.3);
}

void UICommentActionView::keyboardHide(const base::Notification&) {
  moveBar(kScreenHeight - ZAFaceInputView::kHeight - commentView_->frame().height() + 1, 0.3);
}

// --- Size rule ---

void UICommentActionView::contextSizeChanged() {
  double content = textInput_->text().empty() ? 0 : textInput_->contentSize().height;
  double c = content - 13;
  double y = 15, height = 64;
  bool scrolls = true;
  if (c < 31) {
    y = 14;
    height = 31;
    scrolls = false;
  } else if (c < 65) {
    y = 13;
    height = 47;
    scrolls = false;
  }
  textInput_->setScrollEnabled(scrolls);
  gfx::Rect t = textInput_->frame();
  // Skips the layout and the delegate call when the size class is unchanged, as it is for most
  // keystrokes.
  if (t.y() == y && t.height() == height) return;
  auto apply = [this, t, y, height, c] {
    textInput_->setFrame({t.x(), y, t.width(), height});
    // The bar grows upward, a little more than the text view does.
    double grow = std::trunc(std::trunc(height - t.height()) * 1.2);
    gfx::Rect bar = commentView_->frame();
    commentView_->setFrame({bar.x(), bar.y() - grow, bar.width(), bar.height() + grow});
    gfx::Rect s = sendButton_->frame();
    // Keeps the button at a fixed distance from the bar's bottom edge, the same 41 points as at
    // creation.
    sendButton_->setFrame({s.x(), commentView_->bounds().height() - 41, s.width(), s.height()});
    if (c < 31) {
      gfx::Rect b = bg_->frame();
      bg_->setFrame({b.x(), b.y(), b.width(), 31});
    }
    if (auto d = delegate()) d->inputeAreaMoveToRect(*commentView_);
  };
  if (frame_.isEmpty())
    apply();
  else
    ui::Animation::animate(0.2, apply);
}

// --- Text view ---

// Moves the remembered selection back over the character before it (a surrogate
// pair as one), or collapses a longer one that ends before the text does.
void UICommentActionView::moveSelectionBack() {
  // Positions are UTF-16 units, as in the text view's ranges. Only the remembered selection
  // changes here; the callers edit the text.
  std::size_t length = textInput_->length();
  const std::string& text = textInput_->text();
  if (selectRange_.length < 2 && selectRange_.location <= length) {
    std::size_t l = selectRange_.location;
    if (l >= 3 && isSurrogate(base::utf16At(text, l - 2)))
      l -= 2;
    else if (l > 0)
      l -= 1;
    selectRange_ = {l, 0};
  } else if (selectRange_.length >= 2 && selectRange_.location + selectRange_.length < length) {
    selectRange_ = {selectRange_.location, 0};
  }
}

bool UICommentActionView::shouldChangeText(ui::TextView& textView, ui::TextRange range,
                                           const std::string& replacement) {
  // Return sends instead of inserting a line break; false refuses the change.
  if (replacement == "\n") {
    send();
    return false;
  }
  // Only the deletion of a single unit gets the bracket treatment; typing, pasting and longer
  // deletions go through unchanged.
  if (!replacement.empty() || range.length != 1) return true;
  moveSelectionBack();
  // A bracketed run around the cursor goes whole, when the cursor is inside one
  // run (no closing mark between its opening and the cursor, no opening between
  // the cursor and its closing).
  std::u16string text = base::utf8ToUtf16(textView.text());
  std::size_t l = range.location;
  if (l >= text.size()) return true;
  // Deleting "]" in "ab[xy]c" has l = 5, so open is 2 and close is 5; four units go, leaving "abc"
  // with the cursor at 2.
  std::size_t open = text.rfind(u'[', l);
  std::size_t close = text.find(u']', l);
  if (open == std::u16string::npos || close == std::u16string::npos) return true;
  std::size_t closeBefore = text.rfind(u']', l == 0 ? 0 : l - 1);
  std::size_t openAfter = text.find(u'[', l + 1);
  // In "[a]b[c]", deleting "b" has l = 3 and finds open 0 and close 6, but the "]" at 2 lies
  // between, so the cursor is in no run and the plain deletion goes ahead.
  if ((closeBefore != std::u16string::npos && closeBefore > open && closeBefore < l) ||
      (openAfter != std::u16string::npos && openAfter < close))
    return true;
  text.erase(open, close - open + 1);
  textView.setText(base::utf16ToUtf8(text));
  textView.setSelectedRange({open, 0});
  selectRange_ = {open, 0};
  return false;
}

void UICommentActionView::textViewDidChange(ui::TextView&) {
  if (auto d = delegate()) d->inputIsChanged(*this);
  updateSendButton();
  if (type_ == kSecret && isSecretComment_ && placeholderLabel_)
    placeholderLabel_->setHidden(!textInput_->text().empty());
}

void UICommentActionView::textViewDidBeginEditing(ui::TextView&) { refreshToggle(); }

// Losing focus commits the text as Return does, subject to the checks in send().
void UICommentActionView::textViewDidEndEditing(ui::TextView&) { send(); }

// --- Face keyboard ---

void UICommentActionView::faceInputViewFaceSelect(ZAFaceInputView&, const std::string& faceName) {
  std::size_t length = textInput_->length();
  if (selectRange_.location == kNotFound || selectRange_.location + selectRange_.length > length)
    selectRange_ = {length, 0};
  std::string code = "(#" + faceName + ")";
  std::string text = textInput_->text();
  std::size_t after = ui::replaceTextRange(text, selectRange_, code);
  textInput_->setText(text);
  if (!text.empty()) {
    textInput_->scrollRangeToVisible({textInput_->length() - 1, 1});
    if (auto d = delegate()) d->inputIsChanged(*this);
    // Remembered so that the next face picked goes in from this position.
    selectRange_ = {after, 0};
  }
  textInput_->setSelectedRange(selectRange_);
  updateSendButton();
  updateSecretIcon();
}

// Works at the end of the text: a bracketed face name goes whole, otherwise the
// last character (a surrogate pair as one).
void UICommentActionView::faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  moveSelectionBack();
  std::u16string text = base::utf8ToUtf16(textInput_->text());
  if (!text.empty()) {
    std::size_t cut = text.size() - 1;
    std::size_t open = text.rfind(u'[');
    bool face = false;
    if (text.back() == u']' && open != std::u16string::npos) {
      // The last unit is "]", so open lies before it and the length cannot go below zero: in
      // "ab[xy]" open is 2, and the name is 6 - 2 - 2 = 2 units, "xy".
      std::string name = base::utf16ToUtf8(text.substr(open + 1, text.size() - open - 2));
      face = ZAUtils_Emotional::sharedInstance()->indexForFace(name) != ZAUtils_Emotional::kNotFound;
    }
    // A known face is cut from its opening bracket. An unknown name such as "[zz]" loses only its
    // "]", like any other last character.
    if (face)
      cut = open;
    else if (cut > 0 && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF && text[cut - 1] >= 0xD800 &&
             text[cut - 1] <= 0xDBFF)
      cut -= 1;
    text.erase(cut);
    textInput_->setText(base::utf16ToUtf8(text));
    textInput_->setSelectedRange(selectRange_);
  }
  backEmotionRange_ = {kNotFound, 0};
  updateSendButton();
  if (auto d = delegate()) d->inputIsChanged(*this);
}

void UICommentActionView::faceInputViewReturnEntered(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  send();
}
