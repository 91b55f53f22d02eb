#pragma once

// The header of the detail pages, above the page's list: the item laid out in an
// element view, the visitor strip under it and the switch bar with the comment and
// forward tabs and their counts. It lays the item out again when its pictures
// arrive and tells the page each change of its height and each tab switch. It is
// a screen only to own its view; it is never pushed.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "detail/ZAVisitorListController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Timer.h"
#include "platform/ui/ImageDownloader.h"

class Uniview;
class ZACommonFinalHeaderController;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ZACommonFinalHeaderDelegate {
 public:
  virtual ~ZACommonFinalHeaderDelegate() = default;
  // The header's new frame: always x 0, y 0, 320 wide.
  virtual void headerControllerWillChangeViewFrame(ZACommonFinalHeaderController& header,
                                                   const gfx::Rect& frame, bool animated) = 0;
  // Whether the switch to the list (0 comments, 1 forwards) happened.
  virtual bool headerControllerWillChangeListTo(ZACommonFinalHeaderController& header, int listType) = 0;
  virtual void commonFinalHeader(ZACommonFinalHeaderController& header, ui::View& icon) = 0;
};

class ZACommonFinalHeaderController : public ZEBaseViewController,
                                      public ZAVisitorListDelegate,
                                      public ui::ImageDownloaderDelegate {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kSwitchBarHeight = 40;
  static constexpr double kCommentCursorX = 49;
  static constexpr double kForwardCursorX = 150;
  static constexpr int kCommentIconTag = 301;
  static constexpr int kForwardIconTag = 302;

  ZACommonFinalHeaderController();
  ~ZACommonFinalHeaderController() override;

  void viewDidLoad() override;
  void viewDidUnload() override;

  void setHeaderData(const base::Value& data);
  const base::Value& headerData() const { return headerData_; }
  void reloadHeaderData(bool animated);
  virtual void setCommentCount(int count);
  virtual void setForwardCount(int count);
  virtual void fillVisitorViewWithData(const ZEJson& visitors);
  void commentClicked();
  void forwardClicked();
  // "评论 %d" and "转发 %d" below 100, "99+" from 100 on.
  static std::string countText(const char* word, int count, const char* gap = " ");
  void cancelImageDownloading();

  // --- Visitor strip ---
  void visitorListPannelWillChangeSizeTo(ZAVisitorListController& strip, gfx::Size size) override;
  void headerIconClicked(ui::View& icon) override;

  // --- Pictures ---
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  void setDelegate(ZACommonFinalHeaderDelegate* delegate) { delegate_ = delegate; }
  ZACommonFinalHeaderDelegate* delegate() const { return delegate_; }
  int selectedBtnType() const { return selectedBtnType_; }
  const std::shared_ptr<Uniview>& headerUniview() const { return headerUniview_; }
  const std::shared_ptr<ZAVisitorListController>& visitorListController() const {
    return visitorListController_;
  }
  const std::shared_ptr<ui::View>& listSwitchContainer() const { return listSwitchContainer_; }
  const std::shared_ptr<ui::Button>& commentBtn() const { return commentBtn_; }
  const std::shared_ptr<ui::Button>& forwardBtn() const { return forwardBtn_; }
  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }
  const std::shared_ptr<ui::Label>& forwardLabel() const { return forwardLabel_; }
  const std::shared_ptr<ui::ImageView>& cursorImage() const { return cursorImage_; }
  const base::ArrayRef& taskImageDownloadUrls() const { return taskImageDownloadUrls_; }

 protected:
  ui::ViewRef loadView() override;
  // The item's layout by kind; nothing for a kind the header does not show.
  virtual base::DictionaryRef layoutItem(const ZEJson& item);
  int headerHeight(double stripHeight) const;

 private:
  void loadImages();
  void reloadLater();
  void selectTab(int type);

  base::Value headerData_;
  int selectedBtnType_ = 0;
  std::shared_ptr<Uniview> headerUniview_;
  std::shared_ptr<ZAVisitorListController> visitorListController_;
  std::shared_ptr<ui::View> listSwitchContainer_;
  std::shared_ptr<ui::Button> commentBtn_, forwardBtn_;
  std::shared_ptr<ui::Label> commentLabel_, forwardLabel_;
  std::shared_ptr<ui::ImageView> commentIcon_, forwardIcon_;
  std::shared_ptr<ui::ImageView> cursorImage_;
  base::ArrayRef taskImageDownloadUrls_ = base::Array::make();
  base::Timer reload_;
  ZACommonFinalHeaderDelegate* delegate_ = nullptr;
  base::ScopedObservation visitorDelegation_;
};
