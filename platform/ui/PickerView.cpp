/*
 * Draws columns of rows around a fixed middle band and turns taps into selections. selected_ holds
 * one row index for each column, and its size is the column count that drawing and tapping go by,
 * so reloadAllComponents has to run when the delegate's number of columns changes. Row counts and
 * titles are not kept but asked of the delegate when needed. A tap goes through pickRow, which
 * tells the delegate, while selectRow changes the row without telling it.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Touch.h"

namespace ui {

PickerView::PickerView(const gfx::Rect& frame) : View(frame) {
  setBackgroundColor(gfx::Color::rgba(0.16, 0.17, 0.2));
}

void PickerView::reloadAllComponents() {
  int count = delegate_ ? std::max(0, delegate_->numberOfComponents(*this)) : 0;
  // Columns that remain keep their selection and new ones start at row 0.
  selected_.resize(count, 0);
  // The inner max keeps the clamp's bounds in order for an empty column, which gets index 0
  // although it has no such row.
  for (int c = 0; c < count; ++c) selected_[c] = std::clamp(selected_[c], 0, std::max(0, rowsIn(c) - 1));
  setNeedsDisplay();
}

int PickerView::rowsIn(int component) const {
  // The delegate's methods take a non-const picker, hence the cast in this const method.
  return delegate_ ? std::max(0, delegate_->numberOfRows(const_cast<PickerView&>(*this), component)) : 0;
}

void PickerView::selectRow(int row, int component, bool) {
  if (component < 0 || component >= static_cast<int>(selected_.size())) return;
  selected_[component] = std::clamp(row, 0, std::max(0, rowsIn(component) - 1));
  setNeedsDisplay();
}

int PickerView::selectedRow(int component) const {
  if (component < 0 || component >= static_cast<int>(selected_.size())) return -1;
  return selected_[component];
}

void PickerView::pickRow(int row, int component) {
  // A row outside the column is refused here, not clamped as in selectRow, so a tap on the blank
  // space above the first row selects nothing.
  if (component < 0 || component >= static_cast<int>(selected_.size()) || row < 0 || row >= rowsIn(component))
    return;
  selectRow(row, component, true);
  if (delegate_) delegate_->didSelectRow(*this, row, component);
}

void PickerView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (touches.empty() || selected_.empty()) return View::touchesEnded(touches, event);
  gfx::Point p = touches.front()->locationInView(this);
  const gfx::Rect b = bounds();
  int component = static_cast<int>(p.x / (b.width() / selected_.size()));
  // Rows are counted from the top of the band. With a height of 216 the band starts at 86, so a
  // tap at y = 70 gives -16 / 44, which floor takes to -1, the row above; a plain cast would give
  // 0.
  int offset = static_cast<int>(std::floor((p.y - (b.height() - kRowHeight) / 2) / kRowHeight));
  // A tap right on the far edge would otherwise give an index one past the last column.
  component = std::clamp(component, 0, static_cast<int>(selected_.size()) - 1);
  pickRow(selected_[component] + offset, component);
}

void PickerView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  const gfx::Rect b = bounds();
  if (selected_.empty()) return;
  const double columnWidth = (b.width() - 20) / selected_.size();
  const double middle = (b.height() - kRowHeight) / 2;
  auto font = gfx::Font::boldSystemFont(20);
  for (std::size_t c = 0; c < selected_.size(); ++c) {
    gfx::Rect column(10 + c * columnWidth + 4, 8, columnWidth - 8, b.height() - 16);
    Renderer::drawRoundedBox(canvas, column, 4, gfx::Color::white(), gfx::Color::rgba(0.4, 0.4, 0.4));
    // Rows half way out of the column are cut at its edge, as on a wheel.
    canvas.save();
    canvas.clipToRect(column);
    for (int k = -3; k <= 3; ++k) {
      int row = selected_[c] + k;
      double y = middle + k * kRowHeight;
      if (row < 0 || row >= rowsIn(static_cast<int>(c)) || y + kRowHeight < column.y() || y > column.maxY())
        continue;
      // The delegate is not null here: without one rowsIn answers 0 and the row has been skipped
      // above.
      std::string title = delegate_->titleForRow(*this, row, static_cast<int>(c));
      canvas.drawText(title, {column.x() + 24, y + (kRowHeight - 24) / 2}, font,
                      k == 0 ? gfx::Color::black() : gfx::Color::rgba(0.45, 0.45, 0.45));
    }
    canvas.restore();
  }
  // The selection band across the columns.
  gfx::Rect band(6, middle, b.width() - 12, kRowHeight);
  // Painted last and translucent, so the selected titles show through it.
  canvas.fillRect(band, gfx::Color::rgba(0.35, 0.45, 0.85, 0.25));
  canvas.strokeRect(band, gfx::Color::rgba(0.35, 0.45, 0.85, 0.7), 1);
}

}  // namespace ui
