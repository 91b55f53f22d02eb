#pragma once

// The pictures of a plain table's rows (a screen's own table, outside the list
// controllers): only the rows on screen, only while the table rests. A pass
// starts when a drag ends without decelerating, when a deceleration ends, when
// the screen's list changed (an answer, a reload) and when a row is made while
// the table rests; it first drops the loads of the pass before, skips what the
// memory cache holds (a row takes those when it is filled) and loads the rest at
// low priority, a picture that failed before being tried again. Starting to drag
// or to decelerate cancels the loads and the row updates still to come. A picture
// that arrives goes to its row on the next turn of the run loop, and only while
// that row is still on screen.
//
// The screen keeps the loader and forwards its table's scrolling to it. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/TableView.h"

class TablePictureLoader : public ui::ImageDownloaderDelegate,
                           public std::enable_shared_from_this<TablePictureLoader> {
 public:
  // The picture addresses of a row, in its own order: a picture's slot is its index
  // here (an empty address loads nothing).
  using RowPictures = std::function<std::vector<std::string>(ui::IndexPath row)>;
  // A picture arrived for a row on screen. Without one the row is reloaded.
  using Arrived = std::function<void(ui::IndexPath row, int slot, const gfx::Image& image)>;

  static std::shared_ptr<TablePictureLoader> create(const std::shared_ptr<ui::TableView>& table,
                                                    RowPictures pictures, Arrived arrived = {});
  ~TablePictureLoader() override;
  TablePictureLoader(const TablePictureLoader&) = delete;
  TablePictureLoader& operator=(const TablePictureLoader&) = delete;

  // --- The table's scrolling, as its scroll-view delegate hears it ---
  void scrollViewWillBeginDragging();
  void scrollViewWillBeginDecelerating();
  void scrollViewDidEndDragging(bool decelerate);
  void scrollViewDidEndDecelerating();

  // The list changed (an answer arrived, the table reloaded): a pass now, when the
  // table rests.
  void loadVisibleRows();
  // A row was made (from the data source): one pass on the next turn of the run
  // loop for all rows made meanwhile, when the table rests.
  void rowMade();
  // Ends every load and every row update still to come.
  void cancel();

  // Neither dragged nor decelerating.
  bool resting() const;
  // Loads started and not yet arrived.
  std::size_t loading() const;

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  TablePictureLoader(const std::shared_ptr<ui::TableView>& table, RowPictures pictures, Arrived arrived);
  void pass();
  void deliver(ui::IndexPath row, int slot, const gfx::Image& image);

  std::weak_ptr<ui::TableView> table_;
  RowPictures pictures_;
  Arrived arrived_;
};
