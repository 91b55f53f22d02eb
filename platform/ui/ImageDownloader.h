#pragma once

// Downloads pictures and raw files by URL for delegates, through the picture cache
// (ImageCache): memory first, then disk, then the network. Loads of the same URL
// share one request; a delegate can have several loads and cancels them all at once.
// Results reach delegates on the main thread, on a later run-loop turn, also when
// they come from the cache.
//
// Kinds: a picture is decoded and kept in memory and its bytes on disk; a raw file
// (GIFs, voice clips) is kept as bytes on disk only. Everything from the network is
// untrusted: a body that is not a picture, is too large, or decodes beyond the pixel
// limit ends the load with an error, never a crash.
//
// Main thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace base {
class HttpRequest;
}

namespace ui {

class ImageCache;
class ImageDownloader;

enum class ImageDownloadKind { Image, File };

enum ImageDownloadOptions : unsigned {
  // Try again a URL that failed before, once its back-off has passed: a failed URL
  // waits kRetryFirstSeconds, doubled with each further failure up to kRetryMaxSeconds.
  kImageDownloadRetryFailed = 1 << 0,
  kImageDownloadLowPriority = 1 << 1,  // start only when no ordinary load waits
};

struct ImageDownloadResult {
  std::string url;
  ImageDownloadKind kind = ImageDownloadKind::Image;
  gfx::Image image;    // pictures
  base::DataRef data;  // the bytes as downloaded (always present for raw files)
  base::DictionaryRef userInfo;
  bool fromCache = false;
};

// A load not yet delivered (ImageDownloader.cpp).
struct ImageDownloaderLoad;

class ImageDownloaderDelegate {
 public:
  ImageDownloaderDelegate() = default;
  // A copy has no loads of its own.
  ImageDownloaderDelegate(const ImageDownloaderDelegate& /*other*/) noexcept {}
  ImageDownloaderDelegate& operator=(const ImageDownloaderDelegate& /*other*/) noexcept { return *this; }
  // Ends the loads it still has: nobody is left to hear of them.
  virtual ~ImageDownloaderDelegate();
  virtual void imageDownloaderDidFinish(ImageDownloader& /*downloader*/,
                                        const ImageDownloadResult& /*result*/) {}
  // A chunk of `bytes` arrived from the network (never for cache answers).
  virtual void imageDownloaderDidReceiveData(ImageDownloader& /*downloader*/, const std::string& /*url*/,
                                             std::size_t /*bytes*/, const base::DictionaryRef& /*userInfo*/) {
  }
  virtual void imageDownloaderDidFail(ImageDownloader& /*downloader*/, const std::string& /*url*/,
                                      const base::Error& /*error*/, const base::DictionaryRef& /*userInfo*/) {
  }

 private:
  friend class ImageDownloader;
  // The first of its loads not yet delivered, in any downloader; they are linked
  // through each other, so that cancelling finds them without a lookup.
  mutable ImageDownloaderLoad* loads_ = nullptr;
};

class ImageDownloader {
 public:
  static constexpr const char* kErrorDomain = "ImageDownloaderErrorDomain";
  enum ErrorCode { kBadURL = 1, kFailedBefore = 2, kBadStatus = 3, kTooLarge = 4, kNotPicture = 5 };
  static constexpr std::size_t kMaxBodyBytes = 32u << 20;
  static constexpr double kTotalSeconds = 120;
  static constexpr int kMaxRunning = 4;
  static constexpr double kRetryFirstSeconds = 15;
  static constexpr double kRetryMaxSeconds = 15 * 60;

  static ImageDownloader& shared();
  explicit ImageDownloader(ImageCache& cache);
  ~ImageDownloader();
  ImageDownloader(const ImageDownloader&) = delete;
  ImageDownloader& operator=(const ImageDownloader&) = delete;

  ImageCache& cache() { return cache_; }

  // Starts a load for the delegate (held weakly: a delegate that goes away gets nothing,
  // and its loads end).
  void download(const std::string& url, const std::shared_ptr<ImageDownloaderDelegate>& delegate,
                unsigned options = 0, ImageDownloadKind kind = ImageDownloadKind::Image,
                base::DictionaryRef userInfo = {});
  // Ends every load of the delegate without a further callback.
  void cancelForDelegate(const ImageDownloaderDelegate* delegate);
  void cancelAll();

  // Loads not yet delivered, of one delegate or of all.
  std::size_t loadCount(const ImageDownloaderDelegate* delegate = nullptr) const;
  // Network requests started and not yet ended.
  int runningCount() const { return running_; }
  bool hasFailed(const std::string& url) const { return failed_.count(url) > 0; }
  // Whether a load with the retry-failed option would go to the network for a failed URL now.
  bool mayRetry(const std::string& url) const;

 private:
  friend struct ImageDownloaderLoad;
  using Load = ImageDownloaderLoad;
  struct Fetch;
  using FetchKey = std::pair<std::string, ImageDownloadKind>;

  void lookUpDisk(const std::shared_ptr<Fetch>& fetch);
  void enqueueNetwork(const std::shared_ptr<Fetch>& fetch);
  void pump();
  void start(const std::shared_ptr<Fetch>& fetch);
  void received(const std::shared_ptr<Fetch>& fetch, const std::shared_ptr<base::HttpRequest>& request);
  void finish(const std::shared_ptr<Fetch>& fetch, const ImageDownloadResult& result);
  void fail(const std::shared_ptr<Fetch>& fetch, const base::Error& error, bool remember);
  void deliverLater(std::shared_ptr<Load> load, ImageDownloadResult result);
  void failLater(std::shared_ptr<Load> load, base::Error error);
  void endFetch(const std::shared_ptr<Fetch>& fetch);
  // The first load of the delegate's list (of the loads without a delegate for null).
  Load*& firstOf(const ImageDownloaderDelegate* delegate) { return delegate ? delegate->loads_ : ownerless_; }
  void list(Load& load);
  void unlist(Load& load);
  // A load's owner let go of it: its fetch ends once no load wants it any more.
  void dropFromFetch(Load& load);
  void dropEndedWaiting();

  ImageCache& cache_;
  std::shared_ptr<bool> alive_;
  std::map<FetchKey, std::shared_ptr<Fetch>> fetches_;
  // Fetches waiting for a network slot. A fetch that ends while waiting stays in
  // its queue and is skipped; the queues are swept when such fetches pile up.
  std::deque<std::shared_ptr<Fetch>> waiting_, waitingLow_;
  std::size_t endedWaiting_ = 0;
  // Loads not yet delivered (cache answers included): all of them in one list, and
  // each also in its delegate's, so that a delegate going away finds its own loads
  // without looking at anyone else's.
  Load* listed_ = nullptr;
  Load* ownerless_ = nullptr;
  std::size_t loadCount_ = 0;
  // URLs whose last load failed: when, and how many failures in a row.
  struct Failure {
    base::Clock::TimePoint at;
    int count = 0;
  };
  std::unordered_map<std::string, Failure> failed_;
  int running_ = 0;
};

}  // namespace ui
