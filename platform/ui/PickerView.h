#pragma once

// A picker of one or more columns of rows, each column showing its selected row
// in the middle band with its neighbours above and below. A tap on a row of a
// column selects it and tells the delegate.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class PickerView;

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual int numberOfComponents(PickerView&) = 0;
  virtual int numberOfRows(PickerView&, int component) = 0;
  virtual std::string titleForRow(PickerView&, int row, int component) = 0;
  virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  static constexpr double kRowHeight = 44;

  explicit PickerView(const gfx::Rect& frame);

  void setDelegate(PickerViewDelegate* delegate) {
    delegate_ = delegate;
    reloadAllComponents();
  }
  PickerViewDelegate* delegate() const { return delegate_; }
  void reloadAllComponents();
  // The row is kept within the column; nothing for a component that is not there.
  void selectRow(int row, int component, bool animated);
  // -1 for a component that is not there.
  int selectedRow(int component) const;
  // What a tap does: selects the row and tells the delegate.
  void pickRow(int row, int component);

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  int rowsIn(int component) const;
  PickerViewDelegate* delegate_ = nullptr;
  std::vector<int> selected_;
};

}  // namespace ui
