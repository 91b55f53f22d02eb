#include "platform/ui/ImageDownloader.h"

#include <algorithm>
#include <optional>

#include "platform/base/DispatchQueue.h"
#include "platform/base/FileUtil.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Log.h"
#include "platform/base/OwnerSlots.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/Url.h"
#include "platform/ui/ImageCache.h"

namespace ui {

namespace fs = std::filesystem;

struct ImageDownloader::Load {
  std::weak_ptr<ImageDownloaderDelegate> delegate;
  const ImageDownloaderDelegate* owner = nullptr;
  std::string url;
  base::DictionaryRef userInfo;
  bool live = true;
  std::size_t listed = kNotListed;  // the place in the owner's list
  std::weak_ptr<Fetch> fetch;       // none for answers from memory and early failures
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
};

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

// The delegates with loads in any downloader (all of them on the main thread).
base::OwnerSlots& loadOwners() {
  static base::OwnerSlots* const slots = new base::OwnerSlots;
  return *slots;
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

ImageDownloader::~ImageDownloader() { cancelAll(); }

void ImageDownloader::download(const std::string& url,
                               const std::shared_ptr<ImageDownloaderDelegate>& delegate, unsigned options,
                               ImageDownloadKind kind, base::DictionaryRef userInfo) {
  auto load = std::make_shared<Load>();
  load->delegate = delegate;
  load->owner = delegate.get();
  load->url = url;
  load->userInfo = std::move(userInfo);
  list(load);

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
  if (failed_.count(url) && !(options & kImageDownloadRetryFailed))
    return failLater(load, downloadError(kFailedBefore, "failed before"));

  const bool low = options & kImageDownloadLowPriority;
  if (auto it = fetches_.find({url, kind}); it != fetches_.end()) {
    auto& fetch = it->second;
    // Loads let go of are swept once they outnumber the live ones.
    if (fetch->loads.size() >= 2 * fetch->liveLoads + 8)
      std::erase_if(fetch->loads, [](const std::shared_ptr<Load>& l) { return !l->live; });
    fetch->loads.push_back(load);
    ++fetch->liveLoads;
    load->fetch = fetch;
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
  fetch->entry = fetches_.emplace(FetchKey{url, kind}, fetch).first;
  lookUpDisk(fetch);
}

void ImageDownloader::list(const std::shared_ptr<Load>& load) {
  // A delegate that went away without cancelling leaves its loads under its address
  // until their fetches end; a delegate made later at that address must not take
  // them over (its count, its cancel), and nobody wants them any more.
  if (load->owner)
    if (const auto* found = loads_.find(load->owner); found && found->front()->delegate.expired())
      cancelForDelegate(load->owner);
  auto [mine, added] = loads_.tryEmplace(load->owner);
  if (added) loadOwners().added(load->owner);
  load->listed = mine.size();
  mine.push_back(load);
  ++loadCount_;
}

void ImageDownloader::unlist(Load& load) {
  if (load.listed == Load::kNotListed) return;
  if (auto* found = loads_.find(load.owner)) {
    auto& mine = *found;
    const std::size_t at = load.listed;
    if (at + 1 < mine.size()) {
      mine[at] = std::move(mine.back());
      mine[at]->listed = at;
    }
    mine.pop_back();
    if (mine.empty()) {
      loads_.erase(load.owner);
      loadOwners().removed(load.owner);
    }
  }
  load.listed = Load::kNotListed;
  --loadCount_;
}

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
  fetch->request = request;
  ++running_;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<Fetch> weakFetch = fetch;
  request->setDownloadProgressBlock([this, alive, weakFetch](long long done, long long) {
    auto fetch = weakFetch.lock();
    if (alive.expired() || !fetch || fetch->ended) return;
    if (done > static_cast<long long>(kMaxBodyBytes)) {
      fetch->request->clearDelegatesAndCancel();
      --running_;
      fail(fetch, downloadError(kTooLarge, "download larger than the limit"), true);
      return pump();
    }
    long long chunk = done - fetch->received;
    fetch->received = done;
    if (chunk <= 0) return;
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
  fetch->request.reset();

  fs::path folder = cache_.cachePathForKey(fetch->url).parent_path();
  fs::path path = cache_.cachePathForKey(fetch->url);
  auto options = cache_.decodeOptions();
  bool picture = fetch->kind == ImageDownloadKind::Image;
  std::weak_ptr<bool> alive = alive_;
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

void ImageDownloader::endFetch(const std::shared_ptr<Fetch>& fetch) {
  fetch->ended = true;
  if (fetch->entry) {
    fetches_.erase(*fetch->entry);
    fetch->entry.reset();
  }
  if (fetch->waiting) {
    fetch->waiting = false;
    // Left in its queue; swept once ended ones make up half of what waits.
    if (++endedWaiting_ * 2 > waiting_.size() + waitingLow_.size()) dropEndedWaiting();
  }
  for (const auto& load : fetch->loads) unlist(*load);
}

void ImageDownloader::finish(const std::shared_ptr<Fetch>& fetch, const ImageDownloadResult& result) {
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

void ImageDownloader::fail(const std::shared_ptr<Fetch>& fetch, const base::Error& error, bool remember) {
  if (remember) failed_.insert(fetch->url);
  endFetch(fetch);
  for (const auto& load : fetch->loads) {
    if (!load->live) continue;
    load->live = false;
    if (auto delegate = load->delegate.lock())
      delegate->imageDownloaderDidFail(*this, fetch->url, error, load->userInfo);
  }
}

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
  if (!loadOwners().mayHold(delegate)) return;
  auto* found = loads_.find(delegate);
  if (!found) return;
  std::vector<std::shared_ptr<Load>> mine = std::move(*found);
  loads_.erase(delegate);
  loadOwners().removed(delegate);
  loadCount_ -= mine.size();
  for (const auto& load : mine) {
    load->listed = Load::kNotListed;
    load->live = false;
  }
  for (const auto& load : mine) dropFromFetch(*load);
  pump();
}

void ImageDownloader::cancelAll() {
  loads_.forEach([](const void* owner, std::vector<std::shared_ptr<Load>>& mine) {
    for (auto& load : mine) {
      load->live = false;
      load->listed = Load::kNotListed;
    }
    loadOwners().removed(owner);
  });
  loads_.clear();
  loadCount_ = 0;
  auto fetches = fetches_;
  for (auto& [key, fetch] : fetches) {
    if (fetch->request) {
      fetch->request->clearDelegatesAndCancel();
      fetch->request.reset();
      --running_;
    }
    endFetch(fetch);
  }
  dropEndedWaiting();
}

std::size_t ImageDownloader::loadCount(const ImageDownloaderDelegate* delegate) const {
  if (!delegate) return loadCount_;
  const auto* found = loads_.find(delegate);
  return found ? found->size() : 0;
}

}  // namespace ui
