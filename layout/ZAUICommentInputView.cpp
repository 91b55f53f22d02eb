/*
 * Runs a comment bar that stands on the system keyboard, on a face panel or at the screen's foot,
 * or hides below it. setStateAnimated() switches between these; keyBoardBaseY_ holds the y of the
 * bar's foot, and computeFrame() or moveWithKeyboard() turns it into a frame, telling the delegate
 * before and after. Text edits are reported to tokens_ so that its record of mentions and faces
 * keeps step with the text view, and notifyTextChange() refits the bar after edits made by code.
 * Bars must come from create(), because the setup needs the bar to have a shared owner already.
 */
#include "layout/ZAUICommentInputView.h"

#include <cmath>
#include <cstdlib>

#include "core/ZAStretchableImageCache.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEJson.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kBarWidth = 320;
constexpr double kTextX = 9;
constexpr double kTextY = 12;
constexpr double kTextWidth = 304;
// Less than the buttons' width of 49, so the frames of neighbouring buttons overlap by 8 points.
constexpr double kButtonStep = 41;
// The centre of a 49 x 49 button at (271, 2.5), the first button's place in a bar with one row of
// text.
constexpr gfx::Point kReferenceCentre{295.5, 27};
constexpr const char* kSmiley = "globle_smiley_btn_bottom_gray@2x.png";
constexpr const char* kKeyboardIcon = "globle_keyboard_btn@2x.png";

bool atLeastSystem7() { return std::atof(ui::Screen::main().systemVersion().c_str()) >= 7.0; }

}  // namespace

std::shared_ptr<ZAUICommentInputView> ZAUICommentInputView::inputView(int faceStyle) {
  return create(gfx::Rect(), faceStyle);
}

std::shared_ptr<ZAUICommentInputView> ZAUICommentInputView::create(const gfx::Rect& frame, int faceStyle) {
  auto bar = std::make_shared<ZAUICommentInputView>(Key{}, frame, faceStyle);
  // Cannot be done in the constructor: setupUI() hands out weak references to the bar, which exist
  // only once a shared pointer owns it.
  bar->setupUI();
  // The bar enters the window after the catch view and the face panel and so lies above both.
  // Without a key window it is still made, but shown nowhere.
  if (auto window = bar->globalView_.lock()) window->addSubview(bar);
  bar->setEnableClickOut(false);
  bar->setState(kUnset);
  return bar;
}

ZAUICommentInputView::ZAUICommentInputView(Key, const gfx::Rect& frame, int faceStyle)
    : ui::View(frame), inputOfFaceStyle_(faceStyle) {
  globalView_ = ui::Application::shared().keyWindowRef();
}

// The catch view and the face keyboard lie in the window, not in the bar; they
// go with it, so neither outlives the bar it reports to.
ZAUICommentInputView::~ZAUICommentInputView() {
  // The listeners and the text view hold the bar by plain pointer, so both ties are cut here. The
  // checks cover a bar whose setupUI() never ran.
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  if (inputViewOfTxt_) inputViewOfTxt_->setTextDelegate(nullptr);
  if (backGroundView_) backGroundView_->removeFromSuperview();
  if (inputViewOfEmotion_) inputViewOfEmotion_->removeFromSuperview();
}

double ZAUICommentInputView::screenHeight() const { return ui::Screen::main().bounds().height(); }

void ZAUICommentInputView::setupUI() {
  double h = screenHeight();
  auto window = globalView_.lock();
  // The recognizer and the face panel get a weak reference, so neither keeps the bar alive.
  std::weak_ptr<ZAUICommentInputView> weak = std::static_pointer_cast<ZAUICommentInputView>(ref());

  // Catch view: over the screen above the bar, taking touches only while asked to.
  backGroundView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kBarWidth, h));
  backGroundView_->setTag(kCatchViewTag);
  backGroundView_->setUserInteractionEnabled(false);
  viewClickRecognizer_ = std::make_shared<ui::TapGestureRecognizer>();
  // The tap itself does nothing; a click outside is reported from shouldReceiveTouch() as soon as
  // the touch arrives.
  viewClickRecognizer_->addTarget(this, [](ui::GestureRecognizer&) {});
  viewClickRecognizer_->setDelegate(weak);
  backGroundView_->addGestureRecognizer(viewClickRecognizer_);
  if (window) window->addSubview(backGroundView_);

  // Until a state or a keyboard sets the base, computeFrame() places the bar below the screen: at
  // a height of 480, a one-row bar goes to 580 - 52 = 528.
  keyBoardBaseY_ = h + 100;
  tileImageOfBackground_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, 0, kBarWidth, 52));
  tileImageOfBackground_->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
  tileImageOfBackground_->setUserInteractionEnabled(true);
  addSubview(tileImageOfBackground_);

  imageViewOfInputBackground_ = std::make_shared<ui::ImageView>(
      ZAStretchableImageCache::sharedInstance().imageNamed("globle_input_bottom_bg@2x.png", 7, 7));
  imageViewOfInputBackground_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(imageViewOfInputBackground_);

  inputViewOfTxt_ =
      std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(kTextX, kTextY, kTextWidth, kOneRowHeight));
  ZAUIPlaceHolderTextView& text = *inputViewOfTxt_;
  text.setFont(gfx::Font::systemFont(15));
  text.setTextColor(gfx::Color::black());
  text.setBackgroundColor(gfx::Color::clear());
  text.setReturnKeyType(ui::ReturnKeyType::Done);
  text.setContentInset({-4, 0, 0, 0});
  text.setScrollEnabled(false);
  text.setBounces(false);
  text.setScrollsToTop(true);
  text.setClipsToBounds(true);
  text.setAutoresizesSubviews(true);
  text.setTextDelegate(this);
  addSubview(inputViewOfTxt_);
  imageViewOfInputBackground_->setFrame({kTextX - 1, kTextY - 1, kTextWidth, kOneRowHeight + 3});

  buttonOfemotionOrKeybroad_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  buttonOfemotionOrKeybroad_->setFrame({271, 2.5, 49, 49});
  buttonOfemotionOrKeybroad_->setHidden(true);
  buttonOfemotionOrKeybroad_->setImage(ui::BundleImages::named(kSmiley));
  buttonOfemotionOrKeybroad_->addTarget(
      this, [this](ui::Control& sender) { toEmotionOrKeybroad(static_cast<ui::Button&>(sender)); },
      ui::kTouchUpInside);
  addSubview(buttonOfemotionOrKeybroad_);

  // Lies at the window's foot, hidden until the faces are asked for; on a 480-point screen its top
  // is at 264.
  inputViewOfEmotion_ = std::make_shared<ZAFaceInputView>(
      gfx::Rect(0, h - ZAFaceInputView::kHeight, kBarWidth, ZAFaceInputView::kHeight), weak,
      inputOfFaceStyle_);
  inputViewOfEmotion_->setHidden(true);
  if (window) window->addSubview(inputViewOfEmotion_);

  setFrame({0, h - 52, kBarWidth, 52});
  ZAUtils_EventBus::addEventListener(ui::Keyboard::kWillShow, this,
                                     [this](const base::Notification& n) { keyboardWillShow(n); });
  ZAUtils_EventBus::addEventListener(ui::Keyboard::kWillHide, this,
                                     [this](const base::Notification& n) { keyboardWillHide(n); });
}

// --- Configuration ---

void ZAUICommentInputView::setPlaceHoldString(std::string text) {
  placeHoldString_ = std::move(text);
  inputViewOfTxt_->setPlaceholder(placeHoldString_);
  inputViewOfTxt_->setNeedsDisplay();
}

void ZAUICommentInputView::prepareForComment(std::weak_ptr<ZAUICommentInputDelegate> delegate) {
  // Click-out and the delegate are set before the state, so they are in force when the state
  // change acts.
  setEnableClickOut(true);
  setDelegate(std::move(delegate));
  setReturnIsCommit(true);
  setPlaceHoldString("说点什么吧~");
  setState(kClosed);
}

void ZAUICommentInputView::setEmotionCustomButtonTitle(const std::string& title) {
  inputViewOfEmotion_->setCustomButtonTitle(title);
}

void ZAUICommentInputView::addCommonButton(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  // Buttons run from right to left: the first at x 271, the second at 230. The size serves as the
  // new button's index here and, after the push, as the count that narrows the text: two buttons
  // leave 304 - 82 = 222 points.
  button->setFrame({271 - kButtonStep * static_cast<double>(arrOfButton_.size()), 2.5, 49, 49});
  addSubview(button);
  arrOfButton_.push_back(button);
  inputViewOfTxt_->setFrame(
      {kTextX, kTextY, kTextWidth - kButtonStep * static_cast<double>(arrOfButton_.size()), kOneRowHeight});
  computeFrame(false);
}

void ZAUICommentInputView::addFaceButton() {
  auto toggle = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  toggle->setImage(ui::BundleImages::named(kSmiley));
  toggle->addTarget(
      this, [this](ui::Control& sender) { toEmotionOrKeybroad(static_cast<ui::Button&>(sender)); },
      ui::kTouchUpInside);
  toggle->setContentMode(ui::ContentMode::ScaleAspectFit);
  // setStateAnimated() finds the button by this tag to put its icon back.
  toggle->setTag(kFaceButtonTag);
  addCommonButton(toggle);
}

void ZAUICommentInputView::removeAllCommonButton() {
  for (const auto& b : arrOfButton_) b->removeFromSuperview();
  arrOfButton_.clear();
  // Gives the text its full width again, at one row; computeFrame() then fits the bar to that.
  inputViewOfTxt_->setFrame({kTextX, kTextY, kTextWidth, kOneRowHeight});
  computeFrame(false);
}

// --- Text ---

std::string ZAUICommentInputView::text() const {
  return tokens_.wireText(inputViewOfTxt_->text(), EditorTokens::Wire::MentionEndsWithBlank);
}

void ZAUICommentInputView::setText(const std::string& text, const std::vector<EditorTokens::Token>& tokens) {
  inputViewOfTxt_->setText(text);
  // The tokens are matched to the text read back from the view, so that both refer to the same
  // string.
  tokens_.setText(inputViewOfTxt_->text(), tokens);
  notifyTextChange();
}

void ZAUICommentInputView::openFriendPicker(const std::shared_ptr<ui::ViewController>& controller) {
  // The bar gets out of the way first. If no picker opens it goes back to typing at once;
  // otherwise the picker's selected or cancelled call does that.
  setStateAnimated(kClosed, true);
  std::weak_ptr<ZAFriendSelectDelegate> self = std::static_pointer_cast<ZAUICommentInputView>(ref());
  if (!ZAFriendSelectPresenting::open(controller, self)) setStateAnimated(kTyping, false);
}

void ZAUICommentInputView::zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) {
  insertMentions(result);
}

void ZAUICommentInputView::zaFriendSelectCancelSelecte(ui::ViewController&) { setState(kTyping); }

void ZAUICommentInputView::insertMentions(const base::ArrayRef& friends) {
  if (friends)
    for (const auto& f : *friends) {
      // Entries that are not dictionaries are skipped, the others become one mention each in the
      // given order. A null list still ends in typing.
      if (!f.isDictionary()) continue;
      ZEJson person = ZEJson::jsonWithObject(f);
      insertToken(EditorTokens::Kind::Mention,
                  EditorTokens::mentionText(person.getStringForKey("fuid"), person.getStringForKey("fname")));
    }
  setState(kTyping);
}

void ZAUICommentInputView::insertToken(EditorTokens::Kind kind, const std::string& text) {
  tokens_.insert(*inputViewOfTxt_, kind, text);
  notifyTextChange();
}

void ZAUICommentInputView::insertText(const std::string& text) {
  if (inputViewOfTxt_->text().empty()) {
    inputViewOfTxt_->setText(text);
    // With an empty view there is nothing for earlier tokens to cover, so the record is emptied as
    // well.
    tokens_.clear();
  } else {
    std::string current = inputViewOfTxt_->text();
    ui::TextRange at = inputViewOfTxt_->selectedRange().clampedTo(base::utf16Length(current));
    // The tokens are told before the view changes, because the range refers to the old text. It is
    // clamped in UTF-16 units, the units of the selection.
    tokens_.willReplace(at, text);
    inputViewOfTxt_->insertText(text);
  }
  notifyTextChange();
}

void ZAUICommentInputView::notifyTextChange() {
  // Posts the text view's own change notification for edits made by code, then refits the bar to
  // the new content.
  ZAUtils_EventBus::dispatchEvent(ui::TextView::kTextDidChangeNotification, base::Value(inputViewOfTxt_));
  inputViewSizeChange(inputViewOfTxt_->contentSize());
}

// One to three rows (31, 50, 69 points); from the fourth row on the text scrolls.
void ZAUICommentInputView::inputViewSizeChange(gfx::Size contentSize) {
  // A content height of 54 gives 50, two rows, and a bar of 71 points; 92 gives 88, which is three
  // rows above the first, so the frame stays and scrolling starts. An unchanged height returns
  // early and moves nothing.
  double h = std::max(kOneRowHeight, contentSize.height - 4);
  gfx::Rect f = inputViewOfTxt_->frame();
  if (h == f.height()) return;
  if (std::floor((h - kOneRowHeight) / kRowHeight) < 3) {
    inputViewOfTxt_->setFrame({f.x(), f.y(), contentSize.width, h});
    computeFrame(false);
  } else {
    inputViewOfTxt_->setScrollEnabled(true);
    inputViewOfTxt_->setScrollsToTop(false);
  }
}

void ZAUICommentInputView::commit() {
  if (!emptyIsCommit_ && inputViewOfTxt_->text().empty()) return;
  // The delegate is served before the clearing, since text() is built from the view and the
  // tokens. The clearing happens even without a delegate.
  if (auto d = delegate()) d->commentInputViewCommitString(*this, text());
  inputViewOfTxt_->setText("");
  tokens_.clear();
  notifyTextChange();
}

// --- Frame ---

void ZAUICommentInputView::willChangeFrame(const gfx::Rect& frame) {
  // The catch view ends where the bar will begin, so it does not reach over the bar itself.
  backGroundView_->setFrame({0, 0, kBarWidth, frame.y()});
  if (auto d = delegate()) d->commentInputViewWillChangeFrame(*this, frame);
}

void ZAUICommentInputView::computeFrame(bool animated) {
  // One row of 31 makes a bar of 52; on a base of 264 its top is at 212.
  double g = inputViewOfTxt_->frame().height();
  double height = g + 21;
  double y = keyBoardBaseY_ - height;
  willChangeFrame({0, y, kBarWidth, height});
  auto apply = [this, g, height, y] {
    setFrame({0, y, kBarWidth, height});
    gfx::Rect t = inputViewOfTxt_->frame();
    imageViewOfInputBackground_->setFrame({t.x() - 1, t.y() - 1, t.width(), t.height() + 3});
    tileImageOfBackground_->setFrame({0, 0, bounds().width(), bounds().height()});
    // Buttons keep their distance from the bar's foot.
    double centreY = kReferenceCentre.y + g - kOneRowHeight;
    // With two rows the centre is 27 + 50 - 31 = 46 in a 71-point bar, 25 above the foot, just as
    // 27 is in a bar of 52.
    buttonOfemotionOrKeybroad_->setCenter({kReferenceCentre.x, centreY});
    for (const auto& b : arrOfButton_) b->setCenter({b->center().x, centreY});
  };
  // The end of an animation may come after the bar is gone, so the closing report holds it weakly.
  std::weak_ptr<ZAUICommentInputView> weak = std::static_pointer_cast<ZAUICommentInputView>(ref());
  auto didChange = [weak] {
    auto bar = weak.lock();
    if (!bar) return;
    if (auto d = bar->delegate()) d->commentInputViewDidChangeFrame(*bar, bar->frame());
  };
  if (animated) {
    ui::Animation::animate(0.25, apply, [didChange](bool) { didChange(); });
  } else {
    apply();
    didChange();
  }
}

// --- State ---

void ZAUICommentInputView::setStateAnimated(int state, bool animated) {
  // Asking for the current state again does no work, but it does make preState_ equal to state_.
  preState_ = state_;
  state_ = state;
  if (preState_ == state_) return;
  double h = screenHeight();
  auto toggle = dynamic_cast<ui::Button*>(viewWithTag(kFaceButtonTag));
  switch (state) {
    case kUnset:
      break;
    case kClosed:
    case kDocked:
      backGroundView_->setUserInteractionEnabled(false);
      // Giving up the keyboard can bring on keyboardWillHide(), which reads state_; that is why
      // the state is stored before the switch.
      inputViewOfTxt_->resignFirstResponder();
      inputViewOfEmotion_->setHidden(true);
      if (state == kClosed) {
        // Puts the bar wholly below the screen: on a 480-point screen from 7.0 on, a 52-point bar
        // has base 552 and its top at 500.
        keyBoardBaseY_ = h + frame().height() + (atLeastSystem7() ? 20 : 0);
      } else {
        keyBoardBaseY_ = h;
        if (toggle) toggle->setImage(ui::BundleImages::named(kSmiley));
      }
      computeFrame(animated);
      break;
    case kTyping:
      // Coming from the faces, the rising keyboard covers the face keyboard; where
      // none is drawn (a desktop's own keyboard types), nothing would.
      if (preState_ == kUnset || preState_ == kClosed || preState_ == kDocked ||
          (preState_ == kFaces && !ui::Keyboard::isOnScreen()))
        inputViewOfEmotion_->setHidden(true);
      backGroundView_->setUserInteractionEnabled(enableClickOut_);
      // May call textViewShouldBeginEditing(), which asks for kTyping again; as state_ already has
      // that value, the inner call ends at the equality check. The bar is moved by
      // keyboardWillShow(), not here.
      inputViewOfTxt_->becomeFirstResponder();
      if (toggle) toggle->setImage(ui::BundleImages::named(kSmiley));
      break;
    case kFaces:
      backGroundView_->setUserInteractionEnabled(enableClickOut_);
      inputViewOfEmotion_->setHidden(false);
      inputViewOfTxt_->resignFirstResponder();
      keyBoardBaseY_ = h - ZAFaceInputView::kHeight;
      // From typing, the system keyboard goes down and keyboardWillHide() moves the bar. From
      // docked there may be no keyboard to hide, so the bar is moved here.
      if (preState_ == kDocked) computeFrame(animated);
      break;
    default:
      inputViewOfEmotion_->setHidden(true);
      break;
  }
}

void ZAUICommentInputView::toEmotionOrKeybroad(ui::Button& sender) {
  if (state_ == kTyping || state_ == kDocked) {
    // The icon shows what the next tap brings: the keyboard while the faces are up, the smiley
    // while typing.
    sender.setImage(ui::BundleImages::named(kKeyboardIcon));
    setStateAnimated(kFaces, true);
  } else if (state_ == kFaces) {
    sender.setImage(ui::BundleImages::named(kSmiley));
    setStateAnimated(kTyping, true);
  } else {
    setStateAnimated(kClosed, true);
  }
}

// --- System keyboard (any text input's) ---

// The bar slides with the keyboard to rest on the new base.
void ZAUICommentInputView::moveWithKeyboard(double duration, bool rising) {
  gfx::Rect f = frame();
  // The height stays as it is, so only the foot moves to the new base.
  gfx::Rect target{0, keyBoardBaseY_ - f.height(), f.width(), f.height()};
  willChangeFrame(target);
  std::weak_ptr<ZAUICommentInputView> weak = std::static_pointer_cast<ZAUICommentInputView>(ref());
  ui::Animation::animate(
      duration, [this, target] { setFrame(target); },
      [weak, rising](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        // preState_ is read when the slide ends, not when it starts.
        if (rising && bar->preState_ == kClosed) bar->setState(kTyping);
        if (auto d = bar->delegate()) d->commentInputViewDidChangeFrame(*bar, bar->frame());
      });
}

void ZAUICommentInputView::keyboardWillShow(const base::Notification& note) {
  // A closed bar stays hidden when the keyboard rises for some other input.
  if (state_ == kClosed) return;
  gfx::Rect end = ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey);
  double duration = note.userInfo ? note.userInfo->get(ui::Keyboard::kDurationKey).doubleValue() : 0;
  // Only the keyboard's height counts: 216 on a 480-point screen gives a base of 264.
  keyBoardBaseY_ = screenHeight() - end.height();
  moveWithKeyboard(duration, true);
}

void ZAUICommentInputView::keyboardWillHide(const base::Notification& note) {
  double duration = note.userInfo ? note.userInfo->get(ui::Keyboard::kDurationKey).doubleValue() : 0;
  // A hide without a duration, or without user info, moves nothing.
  if (state_ == kClosed || duration == 0) return;
  // With the faces up the bar comes to rest on their panel instead of the screen's foot.
  keyBoardBaseY_ = state_ == kFaces ? screenHeight() - ZAFaceInputView::kHeight : screenHeight();
  moveWithKeyboard(duration, false);
}

// --- Text view ---

bool ZAUICommentInputView::textViewShouldBeginEditing(ui::TextView& textView) {
  // Set before editing starts, so that keyboardWillShow() no longer finds the bar closed and moves
  // it.
  setState(kTyping);
  if (auto d = delegate()) d->commentInputViewBeginEdit(*this, textView);
  return true;
}

bool ZAUICommentInputView::shouldChangeText(ui::TextView& textView, ui::TextRange range,
                                            const std::string& replacement) {
  if (returnIsCommit_ && replacement == "\n") {
    // The newline is refused even when commit() sends nothing, so in this mode the return key adds
    // no line.
    commit();
    return false;
  }
  bool backspace = replacement.empty() && range.length == 1 && range.location < textView.length();
  // The token and its text are removed by this call, so the answer is false; otherwise the
  // platform would delete one more character.
  if (backspace && tokens_.deleteTokenHitBy(textView, range)) {
    notifyTextChange();
    return false;
  }
  // Told before the edit takes place, while the range still fits the old text.
  tokens_.willReplace(range, replacement);
  return true;
}

void ZAUICommentInputView::textViewDidChange(ui::TextView& textView) {
  inputViewSizeChange(textView.contentSize());
}

// --- Face keyboard ---

void ZAUICommentInputView::faceInputViewFaceSelect(ZAFaceInputView&, const std::string& faceName) {
  insertToken(EditorTokens::Kind::Face, EditorTokens::faceText(faceName));
}

// Deletes before the cursor through the bar's own editing check, so a token's end
// removes the whole token; a surrogate pair goes as one character.
void ZAUICommentInputView::faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  ZAUIPlaceHolderTextView& view = *inputViewOfTxt_;
  if (view.text().empty()) return;
  ui::TextRange selected = view.selectedRange();
  ui::TextRange range = selected;
  if (selected.length == 0) {
    if (selected.location == 0) return;
    range = {selected.location - 1, 1};
    char16_t unit = base::utf16At(view.text(), range.location);
    // A low surrogate just before the cursor widens the range to its partner. In "a" plus one
    // emoji, with the cursor at 3, {2, 1} becomes {1, 2} and the cursor ends at 1.
    if (range.location > 0 && unit >= 0xDC00 && unit <= 0xDFFF) range = {range.location - 1, 2};
  }
  // Text set by code does not pass the editing check by itself, so it is asked here. A false
  // answer means that a whole token has already been removed.
  if (shouldChangeText(view, range, "")) {
    std::string text = view.text();
    ui::replaceTextRange(text, range, "");
    view.setText(text);
    view.setSelectedRange({range.location, 0});
  }
  notifyTextChange();
}

void ZAUICommentInputView::faceInputViewReturnEntered(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  // Commits whatever returnIsCommit_ says; the panel's return key and its custom button both
  // arrive here.
  commit();
}

// --- Catch view ---

bool ZAUICommentInputView::shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) {
  std::weak_ptr<ZAUICommentInputView> weak = std::static_pointer_cast<ZAUICommentInputView>(ref());
  // Posted so that the delegate runs after the touch has been handed out and can close or drop the
  // bar; the weak reference covers a bar gone by then.
  base::RunLoop::main().post([weak] {
    auto bar = weak.lock();
    if (!bar) return;
    if (auto d = bar->delegate()) d->commentInputViewClickOut(*bar);
  });
  return true;
}

void ZAUICommentInputView::willMoveToSuperview(ui::View* newSuperview) {
  // The face panel hangs in the window, so it would stay on screen if the bar were removed alone.
  if (!newSuperview && inputViewOfEmotion_) inputViewOfEmotion_->removeFromSuperview();
}
