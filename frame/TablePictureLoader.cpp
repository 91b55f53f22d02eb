/*
 * Links a table's scrolling to the shared image downloader. Scroll events and new rows lead to
 * pass(), which starts a load for each missing picture and tags it with section, row and slot;
 * imageDownloaderDidFinish reads the tags back and queues deliver() for that row. Loads and queued
 * calls are both registered under the loader's own address, which is how cancel() finds them. The
 * table is held weakly, so each step must lock it again.
 */
#include "frame/TablePictureLoader.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"

namespace {

// pass() writes these keys and imageDownloaderDidFinish reads them, so both must use the same
// ones.
constexpr const char* kRowKey = "row";
constexpr const char* kSectionKey = "section";
constexpr const char* kSlotKey = "slot";
// The calls on the run loop that the loader owns, by name.
constexpr const char* kPassCall = "picture pass";
// A name of its own, so that replacing a queued pass leaves the queued row updates alone.
constexpr const char* kRowCall = "picture row";

}  // namespace

std::shared_ptr<TablePictureLoader> TablePictureLoader::create(const std::shared_ptr<ui::TableView>& table,
                                                               RowPictures pictures, Arrived arrived) {
  // The private constructor is out of make_shared's reach, hence the plain new. A shared owner is
  // required because pass() calls shared_from_this().
  return std::shared_ptr<TablePictureLoader>(
      new TablePictureLoader(table, std::move(pictures), std::move(arrived)));
}

TablePictureLoader::TablePictureLoader(const std::shared_ptr<ui::TableView>& table, RowPictures pictures,
                                       Arrived arrived)
    : table_(table), pictures_(std::move(pictures)), arrived_(std::move(arrived)) {}

// cancel() works with the bare address only, which still holds here; weak_from_this() would
// already be expired.
TablePictureLoader::~TablePictureLoader() { cancel(); }

bool TablePictureLoader::resting() const {
  // A table that is gone counts as not resting, so nothing is started for it.
  auto table = table_.lock();
  return table && !table->isDragging() && !table->isDecelerating();
}

std::size_t TablePictureLoader::loading() const { return ui::ImageDownloader::shared().loadCount(this); }

void TablePictureLoader::cancel() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  base::RunLoop::main().cancelCalls(this);
}

void TablePictureLoader::scrollViewWillBeginDragging() { cancel(); }

void TablePictureLoader::scrollViewWillBeginDecelerating() { cancel(); }

void TablePictureLoader::scrollViewDidEndDragging(bool decelerate) {
  // When the table goes on decelerating, scrollViewDidEndDecelerating starts the pass instead.
  if (!decelerate) loadVisibleRows();
}

void TablePictureLoader::scrollViewDidEndDecelerating() { loadVisibleRows(); }

void TablePictureLoader::loadVisibleRows() {
  if (!resting()) return;
  // A pass queued by rowMade would only repeat the one run now.
  base::RunLoop::main().cancelCalls(this, kPassCall);
  pass();
}

void TablePictureLoader::rowMade() {
  if (!resting()) return;
  auto& loop = base::RunLoop::main();
  // Each new row replaces the queued call: ten rows made in one turn leave a single pass.
  loop.cancelCalls(this, kPassCall);
  std::weak_ptr<TablePictureLoader> weak = weak_from_this();
  loop.callLater(
      this, 0,
      [weak] {
        // Rest is asked again because the table may have started moving since the call was queued.
        if (auto me = weak.lock(); me && me->resting()) me->pass();
      },
      kPassCall);
}

void TablePictureLoader::pass() {
  auto& downloader = ui::ImageDownloader::shared();
  downloader.cancelForDelegate(this);
  auto table = table_.lock();
  if (!table || !pictures_) return;
  auto& cache = ui::ImageCache::shared();
  auto self = shared_from_this();
  for (const ui::IndexPath& row : table->indexPathsForVisibleRows()) {
    std::vector<std::string> urls = pictures_(row);
    for (std::size_t slot = 0; slot < urls.size(); ++slot) {
      const std::string& url = urls[slot];
      // Skipped addresses still use up their slot: with "a", "" and "b", the last picture keeps
      // slot 2.
      if (url.empty() || cache.imageFromMemory(url)) continue;
      downloader.download(
          url, self, ui::kImageDownloadLowPriority | ui::kImageDownloadRetryFailed,
          ui::ImageDownloadKind::Image,
          base::Dictionary::make(
              {{kSectionKey, row.section}, {kRowKey, row.row}, {kSlotKey, static_cast<long long>(slot)}}));
    }
  }
}

void TablePictureLoader::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                  const ui::ImageDownloadResult& result) {
  if (!result.userInfo) return;
  const auto& info = *result.userInfo;
  ui::IndexPath row = ui::IndexPath::forRow(static_cast<int>(info.get(kRowKey).intValue()),
                                            static_cast<int>(info.get(kSectionKey).intValue()));
  int slot = static_cast<int>(info.get(kSlotKey).intValue());
  std::weak_ptr<TablePictureLoader> weak = weak_from_this();
  // The picture is captured by value, as the result is only a reference from the caller.
  base::RunLoop::main().callLater(
      this, 0,
      [weak, row, slot, image = result.image] {
        if (auto me = weak.lock()) me->deliver(row, slot, image);
      },
      kRowCall);
}

void TablePictureLoader::deliver(ui::IndexPath row, int slot, const gfx::Image& image) {
  auto table = table_.lock();
  // The list may have shrunk since the load began: row 7 of a section that now has 5 rows is
  // dropped. The section is tested first, so numberOfRows is not asked about one that no longer
  // exists.
  if (!table || row.section >= table->numberOfSections() || row.row >= table->numberOfRows(row.section))
    return;
  auto visible = table->indexPathsForVisibleRows();
  if (std::find(visible.begin(), visible.end(), row) == visible.end()) return;
  if (arrived_)
    arrived_(row, slot, image);
  else
    table->reloadRows({row}, ui::TableViewRowAnimation::None);
}
