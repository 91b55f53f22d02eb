#pragma once

// The pieces of the gift screen and the send-gift screen: the gift tile with its
// picture, name and selection frame (ZASelectGiftView); the gift screen's popular
// gifts row (ZAHotGiftCell) of tiles (ZAGiftContentView) with page dots, its section
// header, the birthday row with its "赠送" button and the row shown when no friend
// has a birthday soon.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZACommonImageView.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

// A gift's picture (60 x 60 inside a 68 x 68 frame) and its name under it.
class ZASelectGiftView : public ui::Control, public ui::ImageDownloaderDelegate {
 public:
  static constexpr double kSide = 68;

  ZASelectGiftView();
  explicit ZASelectGiftView(const gfx::Rect& frame);
  ~ZASelectGiftView() override;

  // An "http://" address that memory does not hold is downloaded (the address as it
  // is) while the picture stays empty; anything else shows what memory holds for it.
  void setGiftImageUrl(const std::string& url, const std::string& name);
  // The selection frame shows exactly while the tile is selected.
  void setSelected(bool selected) override;

  ui::ImageView& giftImageView() { return *giftImageView_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }
  ui::Label& giftNameLabel() { return *giftNameLabel_; }
  const std::string& imageUrl() const { return url_; }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  void giftViewInitilize();
  std::shared_ptr<ui::ImageDownloaderDelegate> delegateRef();

  std::shared_ptr<ui::ImageView> backgroundView_, giftImageView_, selectedImageView_;
  std::shared_ptr<ui::Label> giftNameLabel_;
  std::string url_;
};

// A popular gift on the gift screen (70 x 80): the tile drawn from its corner.
class ZAGiftContentView : public ui::Control, public UniviewParamClickable {
 public:
  explicit ZAGiftContentView(const gfx::Rect& frame);
  void setData(const base::Value& gift);
  const base::Value& data() const { return data_; }
  ZASelectGiftView& imageView() { return *imageView_; }

  void setTouchDelegate(TouchHandler handler) override;
  const base::Value& param() const override { return data_; }

 private:
  void cliced();

  std::shared_ptr<ZASelectGiftView> imageView_;
  base::Value data_;
  TouchHandler handler_;
};

// What the popular gifts row tells the screen: a tile, whose tag is the gift's index.
class ZASendGiftDataProtocol {
 public:
  virtual ~ZASendGiftDataProtocol() = default;
  virtual void sendGiftData(ui::View& tile) = 0;
};

// The first 12 gifts side by side in a paged strip (110 high), with a dot per page.
class ZAHotGiftCell : public ui::TableViewCell, public ui::ScrollViewDelegate {
 public:
  static constexpr std::size_t kMaxGifts = 12;
  static double height() { return 110; }

  explicit ZAHotGiftCell(std::string reuseIdentifier);

  void setData(const base::Value& gifts);
  void setDelegate(ZASendGiftDataProtocol* delegate) { delegate_ = delegate; }
  void click(ui::View& tile);
  void updateIndicators();

  ui::ScrollView& scrollView() { return *scrollView_; }
  int pointNumber() const { return pointNumber_; }
  int currentIndex() const { return currentIndex_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& dots() const { return dots_; }
  std::vector<std::shared_ptr<ZAGiftContentView>> tiles() const;

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  base::ScopedObservation scrollDelegation_;
  std::vector<std::shared_ptr<ui::ImageView>> dots_;
  ZASendGiftDataProtocol* delegate_ = nullptr;
  int pointNumber_ = 0;
  int currentIndex_ = 0;
};

// A section title ("热门礼物:") on the band of the friend list's letters.
class ZAGiftSectionHeaderView : public ui::View {
 public:
  explicit ZAGiftSectionHeaderView(const gfx::Rect& frame);
  void setTitle(const std::string& title);
  ui::Label& label() { return *label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

// The name and the birthday of a birthday row, or "已经赠送" once a gift went out.
class ZABirthFriendContentView : public ui::View {
 public:
  explicit ZABirthFriendContentView(const gfx::Rect& frame);
  void setButton(std::shared_ptr<ui::Button> button) { button_ = std::move(button); }
  void setData(const base::Value& entry);
  bool isSended() const;
  // "12月15日(今天)" -> "今天": the day word of the service's 10- and 8-character texts.
  static std::string shortBirthday(const std::string& display);

  ui::Label& nameLabel() { return *nameLabel_; }
  ui::Label& dataLabel() { return *dataLabel_; }

 private:
  std::shared_ptr<ui::Label> nameLabel_, dataLabel_;
  std::shared_ptr<ui::Button> button_;
  base::Value data_;
};

// What a birthday row tells the screen: its "赠送" button, whose tag is the row.
class ZASendToFriendData {
 public:
  virtual ~ZASendToFriendData() = default;
  virtual void sendToFriend(ui::Button& button) = 0;
};

// A friend with a birthday soon: avatar, name, day and a "赠送" button (80 high).
class ZABirthListCell : public ui::TableViewCell {
 public:
  static double height() { return 80; }

  explicit ZABirthListCell(std::string reuseIdentifier);
  void setData(const base::Value& entry);
  void setDelegate(ZASendToFriendData* delegate) { delegate_ = delegate; }
  void sendGift();

  ZACommonImageView& headImageView() { return *headImageView_; }
  ZABirthFriendContentView& birthContentView() { return *birthContentView_; }
  ui::Button& sendButton() { return *sendButton_; }

 private:
  std::shared_ptr<ZACommonImageView> headImageView_;
  std::shared_ptr<ZABirthFriendContentView> birthContentView_;
  std::shared_ptr<ui::Button> sendButton_;
  ZASendToFriendData* delegate_ = nullptr;
};

// "最近没有好友过生日".
class ZANoBirthFriendTableViewCell : public ui::TableViewCell {
 public:
  explicit ZANoBirthFriendTableViewCell(std::string reuseIdentifier);
  ui::Label& label() { return *label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};
