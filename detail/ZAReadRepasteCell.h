#pragma once

// A row of the read-repaste screen: the kind icon, the title in up to two lines,
// the time and who re-shared it (friends) or how often (hot), the abstract, and
// the first picture on the right when there is one.

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAReadRepasteCell : public ui::TableViewCell, public ui::ImageDownloaderDelegate {
 public:
  enum RepasteType { kHot = 1, kFriends = 2 };
  static constexpr double kMinHeight = 78;

  ZAReadRepasteCell(std::string reuseIdentifier, int repasteType);
  ~ZAReadRepasteCell() override;

  void setInfo(const base::Value& item);
  // The row height of an item: at least 78; 0 for none.
  static int height(const base::Value& item);
  static const char* getRepasteTypeImage(int type);

  int repasteType() const { return repasteType_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Label& timeLabel() { return *timeLabel_; }
  ui::Label& descriptionLabel() { return *descriptionLabel_; }
  ui::Label& abstractLabel() { return *abstractLabel_; }
  ui::ImageView& firstWebImageOfRepaste() { return *firstWebImageOfRepaste_; }
  ui::View& line2View() { return *line2View_; }

  void setHighlighted(bool highlighted, bool animated = false) override;
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ui::ImageView> repasteTypeImgView_, firstWebImageOfRepaste_, selectedImageView_;
  std::shared_ptr<ui::Label> titleLabel_, timeLabel_, descriptionLabel_, abstractLabel_;
  std::shared_ptr<ui::View> line1View_, line2View_;
  int repasteType_;
};
