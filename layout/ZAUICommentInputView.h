#pragma once

// The shared input bar at the bottom edge of the screen, in which comments,
// replies, forwards, chat and group messages are typed. It holds a text view
// that grows to three rows and then scrolls, buttons its owner adds at its right
// end (the face/keyboard toggle, "@", like), the face keyboard, which it shows in
// place of the system keyboard on demand, and an invisible catch view over the
// rest of the screen that reports touches outside the bar. It lies in the
// application window and follows every rise and fall of the system keyboard.
//
// The text view holds the editor form of the text: a mention is
// "[@@<uid>(#<name>#)@]", a face "[#(#<face>)#]". Only mentions and faces put in
// by the friend picker and the face keyboard are tokens (EditorTokens, kept beside
// the text): one backspace into a token removes all of it, and text() sends each
// in its wire form (markers "[#", "#]" and "[@" removed, "@]" one blank). What the
// user typed stays text, even when it looks like a token.
//
// States: -1 unset, 0 closed (just below the screen), 1 typing (on the system
// keyboard), 2 faces (on the face keyboard), 3 docked (at the screen's foot).
// The bar stores nothing and sends nothing: its owner decides what a commit does.

#include <memory>
#include <string>
#include <vector>

#include "layout/EditorTokens.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZATiledImageView.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

class ZAUICommentInputView;

// Every report is optional.
class ZAUICommentInputDelegate {
 public:
  virtual ~ZAUICommentInputDelegate() = default;
  // The user committed; the text is in its wire form.
  virtual void commentInputViewCommitString(ZAUICommentInputView&, const std::string& /*text*/) {}
  // The text view is about to begin editing; the bar is already in state 1.
  virtual void commentInputViewBeginEdit(ZAUICommentInputView&, ui::TextView&) {}
  virtual void commentInputViewWillChangeFrame(ZAUICommentInputView&, const gfx::Rect& /*frame*/) {}
  virtual void commentInputViewDidChangeFrame(ZAUICommentInputView&, const gfx::Rect& /*frame*/) {}
  // A touch began on the catch view (heard on a later turn of the main loop).
  virtual void commentInputViewClickOut(ZAUICommentInputView&) {}
};

class ZAUICommentInputView : public ui::View,
                             public ui::TextViewDelegate,
                             public ZAFaceInputViewDelegate,
                             public ZAFriendSelectDelegate,
                             public ui::GestureRecognizerDelegate {
  struct Key {};

 public:
  enum State { kUnset = -1, kClosed = 0, kTyping = 1, kFaces = 2, kDocked = 3 };
  static constexpr int kCatchViewTag = 7890987;
  static constexpr int kFaceButtonTag = 4660;
  static constexpr double kRowHeight = 19;
  static constexpr double kOneRowHeight = 31;

  // A bar in the application's key window; every owner passes face style 1.
  static std::shared_ptr<ZAUICommentInputView> inputView(int faceStyle = 1);
  // The rectangle only initialises the view; the bar places itself.
  static std::shared_ptr<ZAUICommentInputView> create(const gfx::Rect& frame, int faceStyle = 1);
  ZAUICommentInputView(Key, const gfx::Rect& frame, int faceStyle);
  ~ZAUICommentInputView() override;

  // --- Configuration ---
  // Not retained.
  void setDelegate(std::weak_ptr<ZAUICommentInputDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ZAUICommentInputDelegate> delegate() const { return delegate_.lock(); }
  bool returnIsCommit() const { return returnIsCommit_; }
  void setReturnIsCommit(bool on) { returnIsCommit_ = on; }
  bool emptyIsCommit() const { return emptyIsCommit_; }
  void setEmptyIsCommit(bool on) { emptyIsCommit_ = on; }
  bool enableClickOut() const { return enableClickOut_; }
  // Takes effect at the next change into state 1 or 2.
  void setEnableClickOut(bool on) { enableClickOut_ = on; }
  const std::string& placeHoldString() const { return placeHoldString_; }
  void setPlaceHoldString(std::string text);
  // Closed and ready for a comment: a touch outside closes it, `delegate` hears it,
  // the return key commits, and "说点什么吧~" stands in the empty bar.
  void prepareForComment(std::weak_ptr<ZAUICommentInputDelegate> delegate);
  void setEmotionCustomButtonTitle(const std::string& title);

  // --- Extra buttons at the right end, each 41 points left of the one before ---
  void addCommonButton(const std::shared_ptr<ui::Button>& button);
  // The face/keyboard toggle (tag 4660).
  void addFaceButton();
  void removeAllCommonButton();
  const std::vector<std::shared_ptr<ui::Button>>& commonButtons() const { return arrOfButton_; }

  // --- Text ---
  // The wire form: "@<uid>(#<name>#) " for the mentions, "(#<face>)" for the faces
  // that are tokens; typed text made inert.
  std::string text() const;
  // The editor form and its tokens (for drafts).
  std::string originalText() const { return inputViewOfTxt_->text(); }
  const std::vector<EditorTokens::Token>& tokens() const { return tokens_.tokens(); }
  // Text set by code: the tokens are those given (checked against the text), none by default.
  void setText(const std::string& text, const std::vector<EditorTokens::Token>& tokens = {});
  // Typed-in text at the cursor (into an empty bar as its text); never a token.
  void insertText(const std::string& text);
  // Closes the bar and presents the friend picker over `controller`; the chosen
  // friends come back as mentions. Without a picker the user goes back to typing.
  void openFriendPicker(const std::shared_ptr<ui::ViewController>& controller);
  // The chosen friends ({"fuid", "fname"}) as mention tokens at the cursor, then typing.
  void insertMentions(const base::ArrayRef& friends);
  // --- Friend picker ---
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  void zaFriendSelectCancelSelecte(ui::ViewController& picker) override;

  // --- State ---
  int state() const { return state_; }
  int preState() const { return preState_; }
  void setState(int state) { setStateAnimated(state, false); }
  void setStateAnimated(int state, bool animated);
  void show() {}
  // The face toggle's action (the sender shows the keyboard or the smiley).
  void toEmotionOrKeybroad(ui::Button& sender);
  void commit();

  // --- Parts ---
  ZAUIPlaceHolderTextView& inputViewOfTxt() { return *inputViewOfTxt_; }
  ZAFaceInputView& inputViewOfEmotion() { return *inputViewOfEmotion_; }
  ui::Button& buttonOfemotionOrKeybroad() { return *buttonOfemotionOrKeybroad_; }
  ZATiledImageView& tileImageOfBackground() { return *tileImageOfBackground_; }
  ui::ImageView& imageViewOfInputBackground() { return *imageViewOfInputBackground_; }
  ui::View& catchView() { return *backGroundView_; }
  unsigned currentRowCount() const { return 1; }
  // y of the bar's bottom edge: the top of a keyboard, or the screen's foot.
  double keyBoardBaseY() const { return keyBoardBaseY_; }

  // --- Text view ---
  bool textViewShouldBeginEditing(ui::TextView& textView) override;
  bool shouldChangeText(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;

  // --- Face keyboard ---
  void faceInputViewFaceSelect(ZAFaceInputView& keyboard, const std::string& faceName) override;
  void faceInputViewBackWord(ZAFaceInputView& keyboard, const ZAFaceInputSubViewItem* key) override;
  void faceInputViewReturnEntered(ZAFaceInputView& keyboard, const ZAFaceInputSubViewItem* key) override;

  // --- Catch view ---
  bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

  // Leaving the window takes the face keyboard along.
  void willMoveToSuperview(ui::View* newSuperview) override;

 private:
  void setupUI();
  void notifyTextChange();
  void inputViewSizeChange(gfx::Size contentSize);
  void computeFrame(bool animated);
  void willChangeFrame(const gfx::Rect& frame);
  void keyboardWillShow(const base::Notification& note);
  void keyboardWillHide(const base::Notification& note);
  void moveWithKeyboard(double duration, bool rising);
  void insertToken(EditorTokens::Kind kind, const std::string& text);
  double screenHeight() const;

  int preState_ = kUnset;
  int state_ = kUnset;
  int inputOfFaceStyle_ = 1;
  std::vector<std::shared_ptr<ui::Button>> arrOfButton_;
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::GestureRecognizer> viewClickRecognizer_;
  std::weak_ptr<ui::Window> globalView_;
  double keyBoardBaseY_ = 0;
  bool returnIsCommit_ = false;
  bool enableClickOut_ = false;
  bool emptyIsCommit_ = false;
  std::shared_ptr<ui::Button> buttonOfemotionOrKeybroad_;
  std::shared_ptr<ui::ImageView> imageViewOfInputBackground_;
  std::shared_ptr<ZAUIPlaceHolderTextView> inputViewOfTxt_;
  std::shared_ptr<ZATiledImageView> tileImageOfBackground_;
  std::shared_ptr<ZAFaceInputView> inputViewOfEmotion_;
  std::weak_ptr<ZAUICommentInputDelegate> delegate_;
  std::string placeHoldString_;
  EditorTokens tokens_;
};
