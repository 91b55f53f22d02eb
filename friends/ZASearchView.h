#pragma once

// The client's own search bar (320 x 45 in every screen that uses it): a strip
// background, a rounded field with a magnifier and a one-line text field with the
// placeholder "输入姓名查找". It tells its delegate when searching starts and ends,
// each change of the text, the return key and the clear button. As a button it
// never takes typing and only reports that searching should start. Unless its width
// is fixed, the field widens while searching.

#include <memory>
#include <string>

#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

class ZASearchView;

class ZASearchViewDelegate {
 public:
  virtual ~ZASearchViewDelegate() = default;
  virtual void zaSearchViewInSearchState(ZASearchView& bar, bool inSearch) = 0;
  // The text the field holds after a change.
  virtual void zaSearchViewShouldSearchKeyword(ZASearchView& bar, const std::string& keyword) = 0;
  // The return key, with the field's whole text (possibly empty).
  virtual void zaSearchViewFinishInputKeyword(ZASearchView& bar, const std::string& keyword) = 0;
  // The clear button.
  virtual void zaSearchViewShouldDeleteKeyword(ZASearchView&, bool) {}
};

class ZASearchView : public ui::View, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kPlaceholder = "输入姓名查找";
  static constexpr double kNarrowFieldWidth = 270, kWideFieldWidth = 304;
  static constexpr double kNarrowTextWidth = 228, kWideTextWidth = 262;

  explicit ZASearchView(const gfx::Rect& frame);
  ~ZASearchView() override;

  // Not retained.
  void setDelegate(ZASearchViewDelegate* delegate) { delegate_ = delegate; }
  ZASearchViewDelegate* delegate() const { return delegate_; }
  bool inSearchState() const { return inSearchState_; }
  // YES focuses the field (unless the bar is a button); NO, or a button bar, empties
  // it and lets it go, at once and again 0.1 s later.
  void setInSearchState(bool inSearch);
  bool useAsButton() const { return useAsButton_; }
  void setUseAsButton(bool on) { useAsButton_ = on; }
  bool fixedWidth() const { return fixedWidth_; }
  // YES puts the field into its wide layout at once, for good.
  void setFixedWidth(bool on);
  // Widens the field while searching, narrows it otherwise (0.2 s); nothing with a fixed width.
  void updateUI();

  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::ImageView& searchBarBgImageView() { return *searchBarBgImageView_; }
  ui::ImageView& smallIconImageView() { return *smallIconImageView_; }
  ui::TextField& inputTextFiled() { return *inputTextFiled_; }

  // --- Text field ---
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldEndEditing(ui::TextField& field) override;
  bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                              const std::string& replacement) override;
  bool textFieldShouldClear(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 private:
  void layOut(bool wide);
  void resignTwice();

  std::shared_ptr<ui::ImageView> bgImageView_, searchBarBgImageView_, smallIconImageView_;
  std::shared_ptr<ui::TextField> inputTextFiled_;
  base::ScopedObservation fieldDelegation_;
  ZASearchViewDelegate* delegate_ = nullptr;
  bool inSearchState_ = false;
  bool useAsButton_ = false;
  bool fixedWidth_ = false;
};
