#pragma once

// A table row. Cells are reused by identifier: a cell taken from the queue
// keeps its texts and views until its data source sets them again; only the
// selection and highlight are cleared (prepareForReuse).

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                         std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // For cells made by class name, which start without one.
  void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
  TableViewCellStyle style() const { return style_; }
  View& contentView() { return *contentView_; }
  Label& textLabel();
  Label& detailTextLabel();
  ImageView& imageView();
  TableViewCellAccessory accessoryType() const { return accessory_; }
  void setAccessoryType(TableViewCellAccessory type) {
    accessory_ = type;
    setNeedsLayout();
  }
  const ViewRef& accessoryView() const { return accessoryView_; }
  void setAccessoryView(ViewRef view);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  // Shown behind the content, over the whole row, in place of the selection
  // colour while the row is selected or highlighted (unless the style is None).
  const ViewRef& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(ViewRef view);

  virtual void prepareForReuse();
  void layoutSubviews() override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  bool showsSelection() const {
    return (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  }
  void updateSelection();

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  ViewRef contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  ViewRef accessoryView_;
  ViewRef selectedBackgroundView_;
  TableViewCellAccessory accessory_ = TableViewCellAccessory::None;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
  bool selected_ = false;
  bool highlighted_ = false;
};

using TableViewCellRef = std::shared_ptr<TableViewCell>;

}  // namespace ui
