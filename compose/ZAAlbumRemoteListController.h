/*
 * Joins two screens through two delegate interfaces of one method each. The form reports a created
 * album to the chooser, and the chooser reports a picked or new album to its own listener. Both
 * links are weak pointers, so a screen does not keep its listener alive. Both screens also observe
 * the engine, which is how the answers to their requests reach them.
 */
#pragma once

// The album chooser of the photo upload composer: the user's albums on the
// service with their covers, the current choice ticked, and a button that opens
// the new-album form. Also the chooser's row view and the new-album form.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class ZAAlbumRemoteListDelegate {
 public:
  virtual ~ZAAlbumRemoteListDelegate() = default;
  // The album is a deep copy that the callee may keep or change. With isCreateNew true it comes
  // from the form and holds just albumid, description and title, so a callee must not expect cover
  // fields.
  virtual void albumRemoteListDidSelected(const ZEJson& album, bool isCreateNew) = 0;
};

class ZACreateAlbumDelegate {
 public:
  virtual ~ZACreateAlbumDelegate() = default;
  // Called after the service has accepted the album. The title and description are the form's text
  // as typed; the id is the one from the answer.
  virtual void onCreateAlbum(std::int64_t albumId, const std::string& title,
                             const std::string& description) = 0;
};

// One album row: the cover in a frame, the title and the selection mark.
class ZAAblumRemoteListCellView : public ui::View, public ui::ImageDownloaderDelegate {
 public:
  ZAAblumRemoteListCellView();
  ~ZAAblumRemoteListCellView() override;
  void setTitle(const std::string& title);
  const std::string& title() const { return title_; }
  // The row must be owned by a shared_ptr, since it passes itself as the delegate of the download.
  // An empty URL clears the cover.
  void setImageUrl(const std::string& url);
  ui::ImageView& imageViewOfTitle() { return *imageViewOfTitle_; }
  // This tick and the empty mark below lie on the same spot, so a caller that shows one has to
  // hide the other.
  ui::ImageView& imageViewOfSelected() { return *imageViewOfSelected_; }
  ui::ImageView& imageViewOfSelectedBackground() { return *imageViewOfSelectedBackground_; }
  ui::Label& labelOfTitle() { return *labelOfTitle_; }
  void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ui::ImageView> imageViewPicBg_, imageViewOfTitle_, imageViewOfSelected_,
      imageViewOfSelectedBackground_;
  std::shared_ptr<ui::Label> labelOfTitle_;
  std::string title_, url_;
};

class ZACreateAlbumController : public ui::ViewController,
                                public ZEDataObserver,
                                public ui::ActionSheetDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  ~ZACreateAlbumController() override;
  void setDelegate(std::weak_ptr<ZACreateAlbumDelegate> delegate) { delegate_ = std::move(delegate); }
  // The view accessors dereference pointers that viewDidLoad() fills, so the view must be loaded
  // before they are used.
  ui::TextField& albumTitle() { return *albumTitle_; }
  ZAUIPlaceHolderTextView& albumDescription() { return *albumDescription_; }
  // Null until onCancel() has asked for the first time; the last sheet stays here after it has
  // closed.
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }
  void onOK();
  void onCancel();

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

 private:
  void finish();
  std::shared_ptr<ui::TextField> albumTitle_;
  std::shared_ptr<ZAUIPlaceHolderTextView> albumDescription_;
  // Set by onOK() when a request goes out and reset by finish() when its answer arrives.
  std::shared_ptr<ui::ProgressHUD> hud_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  std::weak_ptr<ZACreateAlbumDelegate> delegate_;
};

class ZAAlbumRemoteListController : public ui::ViewController,
                                    public ZEDataObserver,
                                    public ZACreateAlbumDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  ZAAlbumRemoteListController();
  ~ZAAlbumRemoteListController() override;
  void setDelegate(std::weak_ptr<ZAAlbumRemoteListDelegate> delegate) { delegate_ = std::move(delegate); }
  // Takes a deep copy and does not reload the table, so it should be called before the rows are
  // drawn.
  void setDefaultSelectedAlbum(const ZEJson& album);
  const ZEJson& defaultSelectedAlbum() const { return defaultSelectedAlbum_; }
  ui::TableView& ablumListTableView() { return *ablumListTableView_; }
  // The list as the category holds it.
  ZEJson albums() const;
  void openCreateAlbum();

  void viewDidLoad() override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void onCreateAlbum(std::int64_t albumId, const std::string& title, const std::string& description) override;

  int numberOfRows(ui::TableView&, int) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  // Must equal the height of the row view, whose separator is drawn at y 57.
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 58; }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

 private:
  // True once the chooser has registered with the engine, so that loading the view again does not
  // register it twice.
  bool observing_ = false;
  std::shared_ptr<ui::TableView> ablumListTableView_;
  std::weak_ptr<ZAAlbumRemoteListDelegate> delegate_;
  // Matched by albumid to tick a row; while it is empty, no row is ticked.
  ZEJson defaultSelectedAlbum_;
};
