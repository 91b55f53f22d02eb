/*
 * Downloads pictures or raw bytes, sharing one fetch among loads that ask for the same URL and
 * kind. A request is tried against memory, then disk, then waits for one of a limited number of
 * network slots; the answer is decoded and written on the io queue, and finish or fail then tells
 * the delegates. Results come back from the io queue by a post to the main run loop, where the
 * block first checks that the downloader is alive and the fetch has not ended.
 */
#include "platform/ui/ImageDownloader.h"

#include <algorithm>
#include <optional>

#include "platform/base/DispatchQueue.h"
#include "platform/base/FileUtil.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/Url.h"
#include "platform/ui/ImageCache.h"

namespace ui {

namespace fs = std::filesystem;

// One caller's share in a download. Links in its own fields put it in two lists at once, so it can
// leave both without a search. The lists do not own it: a fetch or a posted block does.
struct ImageDownloaderLoad : std::enable_shared_from_this<ImageDownloaderLoad> {
  ImageDownloaderLoad(ImageDownloader& downloader, const std::shared_ptr<ImageDownloaderDelegate>& delegate)
      : downloader(&downloader), delegate(delegate), owner(delegate.get()) {}
  ImageDownloaderLoad(const ImageDownloaderLoad&) = delete;
  ImageDownloaderLoad& operator=(const ImageDownloaderLoad&) = delete;
  // A load still listed when it goes (a cache answer whose turn never came) leaves the lists.
  ~ImageDownloaderLoad() {
    if (listed) downloader->unlist(*this);
  }

  ImageDownloader* downloader = nullptr;
  std::weak_ptr<ImageDownloaderDelegate> delegate;
  // The owner's list is reached through this raw pointer, because the weak one no longer locks
  // once the delegate is being destroyed.
  ImageDownloaderDelegate* owner = nullptr;
  std::string url;
  base::DictionaryRef userInfo;
  bool live = true;
  bool listed = false;
  // Its neighbours in its owner's list and in its downloader's list of all.
  ImageDownloaderLoad* prevOfOwner = nullptr;
  ImageDownloaderLoad* nextOfOwner = nullptr;
  ImageDownloaderLoad* prevListed = nullptr;
  ImageDownloaderLoad* nextListed = nullptr;
  std::weak_ptr<ImageDownloader::Fetch> fetch;  // none for answers from memory and early failures
};

ImageDownloaderDelegate::~ImageDownloaderDelegate() {
  // Each cancel takes this delegate's loads of one downloader off its list.
  while (loads_) loads_->downloader->cancelForDelegate(this);
}

// One trip for a URL and kind, from the disk lookup to the answer.
struct ImageDownloader::Fetch {
  std::string url;
  ImageDownloadKind kind = ImageDownloadKind::Image;
  bool lowPriority = false;
  bool waiting = false;  // in a queue for a network slot
  // Loads in the order they came; those let go of stay until the next sweep.
  std::vector<std::shared_ptr<Load>> loads;
  std::size_t liveLoads = 0;
  std::shared_ptr<base::HttpRequest> request;
  long long received = 0;
  bool ended = false;
  // Its entry in fetches_ while it is there, so ending it searches nothing.
  std::optional<decltype(ImageDownloader::fetches_)::iterator> entry;
};

namespace {

// Disk reads, writes and decoding stay off the main thread, in order.
base::DispatchQueue& ioQueue() {
  static base::Singleton<std::shared_ptr<base::DispatchQueue>> queue(
      [] { return new std::shared_ptr(base::DispatchQueue::processWideSerial("image cache io")); });
  return **queue;
}

base::Error downloadError(ImageDownloader::ErrorCode code, std::string message) {
  return base::Error{ImageDownloader::kErrorDomain, code, std::move(message), {}};
}

bool isNetworkURL(const std::string& url) { return base::isHttpUrl(url); }

// A picture decoded (or not) from bytes, off the main thread.
struct Decoded {
  std::optional<gfx::Image> image;
  base::Error error;
};
Decoded decodeBytes(const base::Bytes& bytes, const gfx::ImageDecodeOptions& options) {
  Decoded d;
  auto image = gfx::Image::decode(std::span(bytes.data(), bytes.size()), options);
  if (image)
    d.image = std::move(*image);
  else
    d.error = image.error();
  return d;
}

}  // namespace

ImageDownloader& ImageDownloader::shared() {
  static base::Singleton<ImageDownloader> downloader(
      [] { return new ImageDownloader(ImageCache::shared()); });
  return *downloader;
}

ImageDownloader::ImageDownloader(ImageCache& cache) : cache_(cache), alive_(std::make_shared<bool>(true)) {}

// Unlisting the loads matters here: a posted block may keep a load alive longer than the
// downloader, and the load's destructor would otherwise reach back through its pointer.
ImageDownloader::~ImageDownloader() { cancelAll(); }

void ImageDownloader::download(const std::string& url,
                               const std::shared_ptr<ImageDownloaderDelegate>& delegate, unsigned options,
                               ImageDownloadKind kind, base::DictionaryRef userInfo) {
  // The load is listed before the first check, so a cancel also finds answers and failures that
  // are still waiting for their turn of the run loop.
  auto load = std::make_shared<Load>(*this, delegate);
  load->url = url;
  load->userInfo = std::move(userInfo);
  list(*load);

  if (url.empty()) return failLater(load, downloadError(kBadURL, "no URL"));
  if (kind == ImageDownloadKind::Image) {
    if (auto image = cache_.imageFromMemory(url)) {
      ImageDownloadResult result;
      result.url = url;
      result.kind = kind;
      result.image = *image;
      result.fromCache = true;
      return deliverLater(load, std::move(result));
    }
  }
  // Failures are remembered by URL alone, whatever the kind. Getting past one needs both the retry
  // flag and an elapsed wait.
  if (failed_.count(url) && !((options & kImageDownloadRetryFailed) && mayRetry(url)))
    return failLater(load, downloadError(kFailedBefore, "failed before"));

  const bool low = options & kImageDownloadLowPriority;
  if (auto it = fetches_.find({url, kind}); it != fetches_.end()) {
    // Cancelled loads stay in the vector, so it is trimmed now and then: with 3 live loads the
    // sweep comes at 2 * 3 + 8 = 14 entries. That spares a search at each cancel.
    auto& fetch = it->second;
    // Loads let go of are swept once they outnumber the live ones.
    if (fetch->loads.size() >= 2 * fetch->liveLoads + 8)
      std::erase_if(fetch->loads, [](const std::shared_ptr<Load>& l) { return !l->live; });
    fetch->loads.push_back(load);
    ++fetch->liveLoads;
    load->fetch = fetch;
    // A fetch still reading the disk only changes its flag here, and enqueueNetwork later picks
    // the normal queue from it.
    if (!low && fetch->lowPriority) {
      fetch->lowPriority = false;
      // Its place in the low queue is skipped when its turn comes there.
      if (fetch->waiting) {
        waiting_.push_back(fetch);
        pump();
      }
    }
    return;
  }
  auto fetch = std::make_shared<Fetch>();
  fetch->url = url;
  fetch->kind = kind;
  fetch->lowPriority = low;
  fetch->loads.push_back(load);
  fetch->liveLoads = 1;
  load->fetch = fetch;
  // Registered before the disk lookup starts, so requests arriving meanwhile join this fetch.
  fetch->entry = fetches_.emplace(FetchKey{url, kind}, fetch).first;
  lookUpDisk(fetch);
}

// New loads go first in both lists.
void ImageDownloader::list(Load& load) {
  Load*& first = firstOf(load.owner);
  load.nextOfOwner = first;
  if (first) first->prevOfOwner = &load;
  first = &load;
  load.nextListed = listed_;
  if (listed_) listed_->prevListed = &load;
  listed_ = &load;
  load.listed = true;
  ++loadCount_;
}

// Does nothing the second time, as endFetch also passes loads cancelled earlier. A load without a
// predecessor is the head: taking C from C, B, A makes B the head and clears its back link.
void ImageDownloader::unlist(Load& load) {
  if (!load.listed) return;
  (load.prevOfOwner ? load.prevOfOwner->nextOfOwner : firstOf(load.owner)) = load.nextOfOwner;
  if (load.nextOfOwner) load.nextOfOwner->prevOfOwner = load.prevOfOwner;
  (load.prevListed ? load.prevListed->nextListed : listed_) = load.nextListed;
  if (load.nextListed) load.nextListed->prevListed = load.prevListed;
  load.prevOfOwner = load.nextOfOwner = load.prevListed = load.nextListed = nullptr;
  load.listed = false;
  --loadCount_;
}

// The path and options are read here, so the worker does not touch the cache object. It carries
// this only to hand it on to the posted block, which checks alive first.
void ImageDownloader::lookUpDisk(const std::shared_ptr<Fetch>& fetch) {
  fs::path path = cache_.cachePathForKey(fetch->url);
  auto options = cache_.decodeOptions();
  bool picture = fetch->kind == ImageDownloadKind::Image;
  std::weak_ptr<bool> alive = alive_;
  ioQueue().async([this, alive, fetch, path, options, picture] {
    auto bytes = base::FileUtil::readBytes(path, kMaxBodyBytes);
    std::optional<gfx::Image> image;
    if (bytes && picture) {
      image = decodeBytes(*bytes, options).image;
      if (!image) {
        // Damaged: fetch it again.
        if (!base::FileUtil::removeIfPresent(path))
          base::Log::warning("image cache: a damaged file could not be removed");
        bytes.reset();
      }
    }
    base::RunLoop::main().post([this, alive, fetch, bytes = std::move(bytes), image = std::move(image)] {
      if (alive.expired() || fetch->ended) return;
      if (!bytes) {
        // The URL is judged only after the disk, so bytes stored under a key that is no network
        // URL are still served.
        if (!isNetworkURL(fetch->url)) return fail(fetch, downloadError(kBadURL, "not a network URL"), false);
        return enqueueNetwork(fetch);
      }
      ImageDownloadResult result;
      result.url = fetch->url;
      result.kind = fetch->kind;
      if (image) result.image = *image;
      result.data = std::make_shared<const base::Bytes>(std::move(*bytes));
      result.fromCache = true;
      finish(fetch, result);
    });
  });
}

void ImageDownloader::enqueueNetwork(const std::shared_ptr<Fetch>& fetch) {
  (fetch->lowPriority ? waitingLow_ : waiting_).push_back(fetch);
  fetch->waiting = true;
  pump();
}

void ImageDownloader::pump() {
  // Normal fetches go first: a low one starts only while waiting_ is empty. The queue is chosen
  // anew each round, and skipped places take no slot.
  while (running_ < kMaxRunning && (!waiting_.empty() || !waitingLow_.empty())) {
    auto& queue = waiting_.empty() ? waitingLow_ : waiting_;
    auto fetch = std::move(queue.front());
    queue.pop_front();
    if (fetch->ended) {
      if (endedWaiting_ > 0) --endedWaiting_;
      continue;
    }
    // A fetch raised from the low queue has a second place there.
    if (!fetch->waiting) continue;
    fetch->waiting = false;
    start(fetch);
  }
}

void ImageDownloader::dropEndedWaiting() {
  auto ended = [](const std::shared_ptr<Fetch>& f) { return f->ended; };
  std::erase_if(waiting_, ended);
  std::erase_if(waitingLow_, ended);
  endedWaiting_ = 0;
}

void ImageDownloader::start(const std::shared_ptr<Fetch>& fetch) {
  auto request = base::HttpRequest::requestWithURL(fetch->url);
  // Picture hosts move files around; the client sends nothing secret with them.
  request->setFollowsRedirects(true);
  // The limit holds on the bytes as delivered: a small gzip answer cannot inflate past it.
  request->setMaxResponseBytes(kMaxBodyBytes);
  // A host that trickles its bytes must not hold one of the few loads for good.
  request->setTotalTimeOutSeconds(kTotalSeconds);
  // The blocks below hold the fetch weakly, since it owns the request and a strong capture would
  // form a ring. While the fetch runs, a set request also means that a slot is taken.
  fetch->request = request;
  ++running_;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<Fetch> weakFetch = fetch;
  request->setDownloadProgressBlock([this, alive, weakFetch](long long done, long long) {
    auto fetch = weakFetch.lock();
    if (alive.expired() || !fetch || fetch->ended) return;
    if (done > static_cast<long long>(kMaxBodyBytes)) {
      // The slot is given back here; once fail has ended the fetch, the other blocks return at
      // their check of ended.
      fetch->request->clearDelegatesAndCancel();
      --running_;
      fail(fetch, downloadError(kTooLarge, "download larger than the limit"), true);
      return pump();
    }
    // The report is a running total, and delegates get the step. With 5000 received, a total of
    // 300 gives -4700 and no call, and a following 800 reports 500.
    long long chunk = done - fetch->received;
    fetch->received = done;
    if (chunk <= 0) return;
    // A copy, because a delegate may call download for the same URL, which adds to or sweeps the
    // vector being walked.
    auto loads = fetch->loads;
    for (const auto& load : loads) {
      if (!load->live) continue;
      if (auto delegate = load->delegate.lock())
        delegate->imageDownloaderDidReceiveData(*this, fetch->url, static_cast<std::size_t>(chunk),
                                                load->userInfo);
    }
  });
  request->setCompletionBlock([this, alive, weakFetch](const std::shared_ptr<base::HttpRequest>& r) {
    auto fetch = weakFetch.lock();
    if (alive.expired() || !fetch || fetch->ended) return;
    --running_;
    received(fetch, r);
    pump();
  });
  request->setFailedBlock([this, alive, weakFetch](const std::shared_ptr<base::HttpRequest>& r) {
    auto fetch = weakFetch.lock();
    if (alive.expired() || !fetch || fetch->ended) return;
    --running_;
    base::Error error = r->error().value_or(downloadError(kBadStatus, "no answer"));
    fail(fetch, error, !r->isCancelled());
    pump();
  });
  request->startAsynchronous();
}

void ImageDownloader::received(const std::shared_ptr<Fetch>& fetch,
                               const std::shared_ptr<base::HttpRequest>& request) {
  int status = request->responseStatusCode();
  if (status < 200 || status >= 300)
    return fail(fetch, downloadError(kBadStatus, "HTTP status " + std::to_string(status)), true);
  const std::string& body = request->responseData();
  if (body.size() > kMaxBodyBytes)
    return fail(fetch, downloadError(kTooLarge, "download larger than the limit"), true);
  auto data = std::make_shared<const base::Bytes>(body.begin(), body.end());
  // From here on there is no slot to give back, and a cancel during decoding sees that by the
  // missing request.
  fetch->request.reset();

  fs::path folder = cache_.cachePathForKey(fetch->url).parent_path();
  fs::path path = cache_.cachePathForKey(fetch->url);
  auto options = cache_.decodeOptions();
  bool picture = fetch->kind == ImageDownloadKind::Image;
  std::weak_ptr<bool> alive = alive_;
  // Cancelling the fetch does not stop this block: usable bytes are still written to disk, and
  // only the posted answer is dropped.
  ioQueue().async([this, alive, fetch, data, folder, path, options, picture] {
    Decoded decoded;
    if (picture) decoded = decodeBytes(*data, options);
    bool usable = !picture || decoded.image.has_value();
    // Only bytes that serve are kept; a bad answer must not be served from disk later.
    if (usable && !(base::FileUtil::makeDirs(folder) && base::FileUtil::writeAtomically(path, *data)))
      base::Log::warning("image cache: a download could not be kept on disk");
    base::RunLoop::main().post([this, alive, fetch, data, decoded = std::move(decoded), usable] {
      if (alive.expired() || fetch->ended) return;
      if (!usable) {
        base::Error error = decoded.error;
        error.domain = kErrorDomain;
        error.code = kNotPicture;
        return fail(fetch, error, true);
      }
      ImageDownloadResult result;
      result.url = fetch->url;
      result.kind = fetch->kind;
      if (decoded.image) result.image = *decoded.image;
      result.data = data;
      finish(fetch, result);
    });
  });
}

// Takes the fetch out of fetches_, so a new request for the URL starts afresh instead of joining
// it. The live flags are left alone, so finish and fail can still answer the loads.
void ImageDownloader::endFetch(const std::shared_ptr<Fetch>& fetch) {
  fetch->ended = true;
  if (fetch->entry) {
    fetches_.erase(*fetch->entry);
    fetch->entry.reset();
  }
  if (fetch->waiting) {
    // With 6 places queued, the third ended fetch triggers nothing (6 is not above 6) and the
    // fourth brings the sweep.
    fetch->waiting = false;
    // Left in its queue; swept once ended ones make up half of what waits.
    if (++endedWaiting_ * 2 > waiting_.size() + waitingLow_.size()) dropEndedWaiting();
  }
  for (const auto& load : fetch->loads) unlist(*load);
}

void ImageDownloader::finish(const std::shared_ptr<Fetch>& fetch, const ImageDownloadResult& result) {
  // The cache and the failure record are settled before the delegates are called, so one that asks
  // again at once meets the new state.
  if (fetch->kind == ImageDownloadKind::Image && !result.image.isNull())
    cache_.storeImage(fetch->url, result.image);
  failed_.erase(fetch->url);
  endFetch(fetch);
  for (const auto& load : fetch->loads) {
    if (!load->live) continue;
    load->live = false;
    auto delegate = load->delegate.lock();
    if (!delegate) continue;
    ImageDownloadResult own = result;
    own.userInfo = load->userInfo;
    delegate->imageDownloaderDidFinish(*this, own);
  }
}

// The wait doubles with each further failure: after three it is four times kRetryFirstSeconds, if
// the limit allows. The loop stops once the limit is reached, and min trims a last doubling that
// overshoots it.
bool ImageDownloader::mayRetry(const std::string& url) const {
  auto it = failed_.find(url);
  if (it == failed_.end()) return true;
  double wait = kRetryFirstSeconds;
  for (int i = 1; i < it->second.count && wait < kRetryMaxSeconds; ++i) wait *= 2;
  return base::Clock::now() - it->second.at >= base::Clock::toDuration(std::min(wait, kRetryMaxSeconds));
}

void ImageDownloader::fail(const std::shared_ptr<Fetch>& fetch, const base::Error& error, bool remember) {
  // One failure is counted per fetch, however many loads share it; finish clears the count.
  if (remember) {
    auto& failure = failed_[fetch->url];
    failure.at = base::Clock::now();
    ++failure.count;
  }
  endFetch(fetch);
  for (const auto& load : fetch->loads) {
    if (!load->live) continue;
    load->live = false;
    if (auto delegate = load->delegate.lock())
      delegate->imageDownloaderDidFail(*this, fetch->url, error, load->userInfo);
  }
}

// Posted, so the delegate is not called from within download. Until then the block keeps the load
// alive, as no fetch holds it.
void ImageDownloader::deliverLater(std::shared_ptr<Load> load, ImageDownloadResult result) {
  std::weak_ptr<bool> alive = alive_;
  base::RunLoop::main().post([this, alive, load, result = std::move(result)]() mutable {
    if (alive.expired() || !load->live) return;
    load->live = false;
    unlist(*load);
    result.userInfo = load->userInfo;
    if (auto delegate = load->delegate.lock()) delegate->imageDownloaderDidFinish(*this, result);
  });
}

void ImageDownloader::failLater(std::shared_ptr<Load> load, base::Error error) {
  std::weak_ptr<bool> alive = alive_;
  base::RunLoop::main().post([this, alive, load, error = std::move(error)] {
    if (alive.expired() || !load->live) return;
    load->live = false;
    unlist(*load);
    if (auto delegate = load->delegate.lock())
      delegate->imageDownloaderDidFail(*this, load->url, error, load->userInfo);
  });
}

// Expects a load just marked dead and unlisted, so that it is counted off once. The last one to
// leave cancels the request and ends the fetch without telling a delegate. Refilling the freed
// slot is left to the caller.
void ImageDownloader::dropFromFetch(Load& load) {
  auto fetch = load.fetch.lock();
  if (!fetch || fetch->ended) return;
  if (fetch->liveLoads > 0) --fetch->liveLoads;
  if (fetch->liveLoads > 0) return;
  if (fetch->request) {
    fetch->request->clearDelegatesAndCancel();
    fetch->request.reset();
    --running_;
  }
  endFetch(fetch);
}

void ImageDownloader::cancelForDelegate(const ImageDownloaderDelegate* delegate) {
  bool dropped = false;
  // The next one is read first: a load its fetch lets go of may end here. Another of
  // the delegate's is still live, so its fetch stays.
  for (Load* load = firstOf(delegate); load;) {
    Load* next = load->nextOfOwner;
    if (load->downloader == this) {
      const std::shared_ptr<Load> keep = load->shared_from_this();
      load->live = false;
      unlist(*load);
      dropFromFetch(*load);
      dropped = true;
    }
    load = next;
  }
  // Slots are refilled once, after the loop; doing it inside could start queued fetches that a
  // later step would cancel again.
  if (dropped) pump();
}

void ImageDownloader::cancelAll() {
  while (listed_) {
    listed_->live = false;
    unlist(*listed_);
  }
  // A copy, because endFetch erases from fetches_ while the loop runs.
  auto fetches = fetches_;
  for (auto& [key, fetch] : fetches) {
    if (fetch->request) {
      fetch->request->clearDelegatesAndCancel();
      fetch->request.reset();
      --running_;
    }
    endFetch(fetch);
  }
  // By now each queued fetch has ended, so this leaves both queues empty.
  dropEndedWaiting();
}

std::size_t ImageDownloader::loadCount(const ImageDownloaderDelegate* delegate) const {
  // A null delegate asks for the total. Otherwise the delegate's list is walked, which may also
  // hold loads of other downloaders.
  if (!delegate) return loadCount_;
  std::size_t count = 0;
  for (const Load* load = delegate->loads_; load; load = load->nextOfOwner) count += load->downloader == this;
  return count;
}

}  // namespace ui
