// An album of 1,000 photos. BM_AlbumFirstScreen binds the grouped list controller
// ("profile_album_photo_list") to a 320 x 460 table over the album's store holding
// the 1,000 photos, as the album screen does when it appears, and times grouping
// the photos into rows of four and the table's first layout (the rows of the first
// screen laid out with their pooled picture views, pictures in memory). Goal:
// median at most 2 ms.
//
// BM_ViewerPageChange flicks one page on in the paging picture viewer over 1,000
// pictures, as the end of a drag does, and times the page change: the current
// page and its neighbours get their pictures, pages further away let theirs go.
// Goal: median at most 4 ms, with at most 3 pictures held ("held_pages").

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ObjectGroupListModelController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "profile/ZAPictureDetailView.h"

namespace {

constexpr std::int64_t kAlbum = 77;
constexpr int kPhotos = 1000;
constexpr const char* kCategory = "ZAAlbumPhotoListData";

std::string photoUrl(int i) {
  return std::string(bench_support::kHost) + "/pic/photo/p" + std::to_string(i) + ".png";
}

// The album's answer; the first screen's pictures are in memory.
void loadAlbum() {
  auto photos = base::Array::make();
  for (int i = 0; i < kPhotos; ++i)
    photos->push(
        base::Dictionary::make({{"pid", 3000000000LL + i}, {"large", photoUrl(i)}, {"upnum", i % 7}}));
  auto answer = base::Dictionary::make({{"ret", 1}, {"total", kPhotos}, {"photos", photos}});
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  auto task = ZETask::createWithSender(nullptr, kCategory, 0, kAlbum);
  data->processJson(ZEJson::jsonWithObject(base::Value(answer)), task);
}

void BM_AlbumFirstScreen(benchmark::State& state) {
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-album");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  for (int i = 0; i < 40; ++i) ui::ImageCache::shared().storeImage(photoUrl(i), gfx::Image::create(140, 140));
  auto bind = [](const std::shared_ptr<ui::TableView>& table) {
    auto list = ObjectGroupListModelController::open(
        {.table = table, .category = kCategory, .dataId = kAlbum, .listId = "profile_album_photo_list"});
    list->displayToOffset(0);
    table->layoutIfNeeded();
    return list;
  };
  state.counters["rows"] = bench_support::timeListFirstScreen(state, loadAlbum, bind, 460).rows;
}

class Pictures : public ZAPictureDetailSourceDelegate {
 public:
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) override { return kPhotos; }
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&, ui::IndexPath) override {
    return {picture_, nullptr};
  }

 private:
  gfx::Image picture_ = gfx::Image::create(640, 480);
};

void BM_ViewerPageChange(benchmark::State& state) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  Pictures pictures;
  auto viewer = ZAPictureDetailView::instanceWithNib();
  viewer->setSourceDelegate(&pictures);
  viewer->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  auto& scroll = viewer->scrollView();
  double step = scroll.bounds().width();
  int page = 0;
  for (auto _ : state) {
    page = (page + 1) % kPhotos;
    scroll.setContentOffset({page * step, 0});
    viewer->scrollViewDidEndDecelerating(scroll);
  }
  int held = 0;
  for (int i = 0; i < viewer->pageCount(); ++i)
    held += viewer->cellForIndexPath(ui::IndexPath::forRow(i, 0))->hasPicture();
  state.counters["held_pages"] = held;
  viewer->removeFromSuperview();
}

}  // namespace

BENCHMARK(BM_AlbumFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewerPageChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
