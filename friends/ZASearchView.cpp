#include "friends/ZASearchView.h"

#include "core/ZAStretchableImageCache.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"

ZASearchView::ZASearchView(const gfx::Rect& frame) : ui::View(frame) {
  bgImageView_ = std::make_shared<ui::ImageView>(bounds());
  bgImageView_->setImage(ui::BundleImages::named("globle_search_bg@2x.png"));
  addSubview(bgImageView_);
  searchBarBgImageView_ = std::make_shared<ui::ImageView>(
      ZAStretchableImageCache::sharedInstance().imageNamed("globle_search@2x.png", 15, 0));
  addSubview(searchBarBgImageView_);
  smallIconImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(11, 0, 16, 30));
  smallIconImageView_->setImage(ui::BundleImages::named("globle_search_icon@2x.png"));
  smallIconImageView_->setContentMode(ui::ContentMode::Center);
  searchBarBgImageView_->addSubview(smallIconImageView_);
  inputTextFiled_ = std::make_shared<ui::TextField>();
  inputTextFiled_->setFont(gfx::Font::systemFont(15));
  // Typed words in the dark of the client's text: in the grey of the placeholder they
  // read as the placeholder still.
  inputTextFiled_->setTextColor(gfx::Color::hex(0x333333));
  inputTextFiled_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  inputTextFiled_->setPlaceholder(kPlaceholder);
  inputTextFiled_->setReturnKeyType(ui::ReturnKeyType::Done);
  fieldDelegation_ = base::delegation(inputTextFiled_, this);
  addSubview(inputTextFiled_);
  layOut(false);
}

ZASearchView::~ZASearchView() {
  base::RunLoop::main().cancelCalls(this);
  delegate_ = nullptr;
}

void ZASearchView::layOut(bool wide) {
  searchBarBgImageView_->setFrame({8, 8, wide ? kWideFieldWidth : kNarrowFieldWidth, 30});
  inputTextFiled_->setFrame({41, 13, wide ? kWideTextWidth : kNarrowTextWidth, 20});
}

void ZASearchView::resignTwice() {
  inputTextFiled_->resignFirstResponder();
  base::RunLoop::main().callLater(
      this, 0.1, [this] { inputTextFiled_->resignFirstResponder(); }, "resign");
}

void ZASearchView::setInSearchState(bool inSearch) {
  if (inSearch && !useAsButton_) {
    inputTextFiled_->becomeFirstResponder();
  } else {
    inputTextFiled_->setText("");
    resignTwice();
  }
  inSearchState_ = inSearch;
  updateUI();
}

void ZASearchView::setFixedWidth(bool on) {
  fixedWidth_ = on;
  if (on) layOut(true);
}

void ZASearchView::updateUI() {
  if (fixedWidth_) return;
  bool wide = inSearchState_;
  ui::Animation::animate(0.2, [this, wide] { layOut(wide); });
}

bool ZASearchView::textFieldShouldBeginEditing(ui::TextField&) {
  inSearchState_ = true;
  if (delegate_) delegate_->zaSearchViewInSearchState(*this, true);
  return !useAsButton_;
}

bool ZASearchView::textFieldShouldEndEditing(ui::TextField&) {
  inSearchState_ = false;
  if (delegate_) delegate_->zaSearchViewInSearchState(*this, false);
  return true;
}

bool ZASearchView::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                          const std::string& replacement) {
  std::string after = field.text();
  ui::replaceTextRange(after, range.clampedTo(field.length()), replacement);
  if (delegate_) delegate_->zaSearchViewShouldSearchKeyword(*this, after);
  return true;
}

// The keyboard stays: the field is focused at once and again on the next turn.
bool ZASearchView::textFieldShouldClear(ui::TextField& field) {
  inSearchState_ = false;
  field.becomeFirstResponder();
  base::RunLoop::main().callLater(
      this, 0, [this] { inputTextFiled_->becomeFirstResponder(); }, "focus");
  if (delegate_) delegate_->zaSearchViewShouldDeleteKeyword(*this, false);
  if (delegate_) delegate_->zaSearchViewInSearchState(*this, false);
  return true;
}

bool ZASearchView::textFieldShouldReturn(ui::TextField& field) {
  inSearchState_ = false;
  resignTwice();
  if (delegate_) delegate_->zaSearchViewFinishInputKeyword(*this, field.text());
  return true;
}
