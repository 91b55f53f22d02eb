#pragma once

// The older floating comment bar: a 48-point bar with a text view, a face /
// keyboard toggle and a send button, that slides up from the foot of a 480-point
// screen over the face keyboard, follows the system keyboard, grows with its text
// and reports to a delegate. Kinds: 0 comment, 1 reply (with the replied user's
// small avatar and a reply mark), 2 secret comment (with a lock that marks the
// comment secret). Faces are typed as their codes "(#<name>)".
//
// It is a plain object that owns the bar view: while shown it puts the bar and
// its face keyboard into the application window and keeps itself alive until its
// hide animation ends.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "layout/UICorrectInlinePromptTextView.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

class UICommentActionView;

// Every report is optional.
class UICommentActionDelegate {
 public:
  virtual ~UICommentActionDelegate() = default;
  // A text was sent; it is in obj()["text"].
  virtual void inputCommit(UICommentActionView&) {}
  virtual void inputCancel(UICommentActionView&) {}
  virtual void inputFinish(UICommentActionView&) {}
  // The text changed (typing, a face, the delete key).
  virtual void inputIsChanged(UICommentActionView&) {}
  // The bar view moved or changed size.
  virtual void inputeAreaMoveToRect(ui::View& /*barView*/) {}
  // The hide animation ended and the bar is gone.
  virtual void exitCompelete(UICommentActionView&) {}
  // Where the bar slides to while ending; 480 when not answered.
  virtual std::optional<double> exitScrollToWhere(UICommentActionView&) { return std::nullopt; }
};

class UICommentActionView : public base::Object,
                            public ui::TextViewDelegate,
                            public ZAFaceInputViewDelegate,
                            public ui::AnimationDelegate {
  struct Key {};

 public:
  enum Kind { kComment = 0, kReply = 1, kSecret = 2 };
  enum Status { kShowing = 1, kEnded = 2 };
  static constexpr double kScreenHeight = 480;
  static constexpr double kBarHeight = 48;
  static constexpr int kFaceKeyboardTag = 8898;
  static constexpr std::size_t kNotFound = 2147483647;

  // A comment bar; the floating one animates its size changes.
  static std::shared_ptr<UICommentActionView> initWithComment();
  static std::shared_ptr<UICommentActionView> initWithFloat();
  static std::shared_ptr<UICommentActionView> initWithSecretComment(const std::string& placeholder,
                                                                    bool isSecretByDefault);
  // Any kind (the reply bar has no other way in).
  static std::shared_ptr<UICommentActionView> create(const gfx::Rect& floatFrame, int kind);
  UICommentActionView(Key, const gfx::Rect& floatFrame, int kind);
  ~UICommentActionView() override;

  // --- Showing and ending ---
  void show();
  // Only while shown: hides without sending.
  void cancel();
  // Finishes: the delegate hears of it, the bar hides, then `view` is hidden.
  void delayExit(const std::shared_ptr<ui::View>& view);
  // Sends the trimmed text when there is one.
  void send();
  // 0 puts the face keyboard in front, 1 the system keyboard.
  void showKeyboard(int which);
  // The toggle's action.
  void emotionChangeClicked();
  // The lock's action.
  void onSecretClick();

  // --- Accessors ---
  bool isSecretComment() const { return isSecretComment_; }
  void setIsSecretComment(bool on);
  const std::string& secretPlaceholder() const { return secretPlaceholder_; }
  void setSecretPlaceholder(std::string text) { secretPlaceholder_ = std::move(text); }
  const base::DictionaryRef& obj() const { return obj_; }
  void setObj(base::DictionaryRef obj) { obj_ = std::move(obj); }
  void setDelegate(std::weak_ptr<UICommentActionDelegate> delegate) { delegate_ = std::move(delegate); }
  UICorrectInlinePromptTextView& text_input() { return *textInput_; }
  ZATiledImageView& comment_view() { return *commentView_; }
  ui::Button& btn_emotion() { return *btnEmotion_; }
  ui::Button& sendButton() { return *sendButton_; }
  ui::Button* secretButton() { return secretButton_.get(); }
  ui::Label* placeholderLabel() { return placeholderLabel_.get(); }
  // The replied user's avatar (the screen frame's avatar view, by name); null when none.
  const std::shared_ptr<ui::View>& logo() const { return logo_; }
  std::shared_ptr<ZAFaceInputView> faceKeyboard() const { return faceKeyboard_; }
  int kind() const { return type_; }
  int status() const { return compeleteStatus_; }
  bool isShown() const { return isShow_; }
  bool isEmotion() const { return isEmotion_; }
  // The selection remembered while the face keyboard is up.
  ui::TextRange selectRange() const { return selectRange_; }
  void setSelectRange(ui::TextRange range) { selectRange_ = range; }

  // The size rule, also asked by the text view after each size change.
  void contextSizeChanged();

  // --- Text view ---
  bool shouldChangeText(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;

  // --- Face keyboard ---
  void faceInputViewFaceSelect(ZAFaceInputView& keyboard, const std::string& faceName) override;
  void faceInputViewBackWord(ZAFaceInputView& keyboard, const ZAFaceInputSubViewItem* key) override;
  void faceInputViewReturnEntered(ZAFaceInputView& keyboard, const ZAFaceInputSubViewItem* key) override;

  void animationDidStop(const std::string& name, bool finished, const std::any& context) override;

 private:
  void initlize(int kind);
  void setupSecretCommentUI(const std::string& placeholder);
  void beginEdit();
  void endEdit();
  void keyboardChange(const base::Notification& note);
  void keyboardShow(const base::Notification& note);
  void keyboardHide(const base::Notification& note);
  void moveBar(double y, double duration);
  void updateSendButton();
  void updateSecretIcon();
  void refreshToggle();
  void moveSelectionBack();
  std::shared_ptr<UICommentActionDelegate> delegate() const { return delegate_.lock(); }

  gfx::Rect frame_;
  std::weak_ptr<ui::Window> view_;
  base::DictionaryRef obj_ = base::Dictionary::make();
  std::shared_ptr<ZATiledImageView> commentView_;
  std::shared_ptr<UICorrectInlinePromptTextView> textInput_;
  std::shared_ptr<ui::View> logo_;
  std::shared_ptr<ui::Button> btnEmotion_;
  int type_ = kComment;
  std::weak_ptr<UICommentActionDelegate> delegate_;
  ui::TextRange selectRange_{kNotFound, 0};
  int compeleteStatus_ = 0;
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::Button> secretButton_;
  bool isEmotion_ = false;
  ui::TextRange backEmotionRange_{kNotFound, 0};
  std::shared_ptr<ui::ImageView> bg_;
  std::shared_ptr<ui::Label> placeholderLabel_;
  bool isSecretComment_ = false;
  bool isShow_ = false;
  std::string secretPlaceholder_;
  std::shared_ptr<ZAFaceInputView> faceKeyboard_;
  // Held from showing until the hide animation ends.
  std::shared_ptr<UICommentActionView> self_;
  base::ScopedObservation keyboardShows_, keyboardHides_;
};
