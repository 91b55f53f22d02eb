/*
 * Drives the voice clip bar as a small state machine over playing_ and isDownloading_. A tap
 * reaches play, which starts a file on disk at once or else downloads the URL; downloadEnded then
 * stores the bytes and playDownloaded starts them. From there the shared AudioManager reports back
 * through the delegate methods, which move the bar, change the seconds and return the view to
 * idle. The view hands out shared pointers to itself, so it has to be owned by a shared_ptr before
 * it plays.
 */
#include "compose/ZEAudioPlayerView.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "frame/ScreenImages.h"
#include "frame/UIImage_Category.h"
#include "frame/ZAActivityIndicatorView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Log.h"
#include "platform/base/Singleton.h"
#include "platform/ui/ImageCache.h"

namespace {

// Kept alive until another view starts playing; never destroyed at exit.
std::shared_ptr<ZEAudioPlayerView>& current() {
  static base::Singleton<std::shared_ptr<ZEAudioPlayerView>> view;
  return *view;
}

// The trough leaves 40 points on either side: a bar 200 wide has its trough from 40 to 160 and the
// seconds label from 165 to 190.
constexpr double kTroughX = 40;

std::string secondsText(std::uint32_t seconds) { return std::to_string(seconds) + "\""; }

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(ZEAudioPlayerViewFactory, "ZEAudioPlayerView");

ZEAudioPlayerView::ZEAudioPlayerView(const gfx::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  build();
}

ZEAudioPlayerView::~ZEAudioPlayerView() {
  // The manager outlives this view, so the view takes itself off as delegate before its memory
  // goes.
  AudioManager::sharedInstance().removeAudioPlayDelegate(this);
  cancelDownload();
}

void ZEAudioPlayerView::build() {
  setClipsToBounds(true);
  gfx::Image background = screen_images::stretchable("globle_player_bg@2x.png", 16, 0);
  setBackgroundImage(background, ui::kStateNormal);
  setBackgroundImage(background, ui::kStateHighlighted);
  double w = bounds().width();
  // A view made with the zero frame gets a trough of width 0 here; layoutSubviews widens it once
  // the view has a real size.
  double troughWidth = w <= 80 ? 0 : w - 80;

  progressBg_ = std::make_shared<ui::ImageView>(gfx::Rect(kTroughX, 14, troughWidth, 5));
  progressBg_->setImage(screen_images::stretchable("globle_player_progress trough@2x.png", 2, 2));
  addSubview(progressBg_);
  progressView_ = std::make_shared<ui::ImageView>(gfx::Rect(kTroughX, 14, 0, 4));
  progressView_->setImage(screen_images::stretchable("globle_player_progress bar@2x.png", 2, 0));
  addSubview(progressView_);

  playBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(13, 6, 20, 20));
  playBtn_->setImage(UIImage_Category::imageNamed("globle_player_btn_play@2x.png"));
  // The icon sits on top of the bar and takes its own touches, so it needs its own handler; the
  // one for the rest of the bar is added in setUrl.
  playBtn_->addTarget(
      this, [this](ui::Control&) { playOrStop(); }, ui::kTouchUpInside);
  addSubview(playBtn_);

  loadingView_ = ZAActivityIndicatorView::samllBlueActivityIndicatorView();
  loadingView_->setCenter(playBtn_->center());
  loadingView_->setHidden(true);
  addSubview(loadingView_);

  totalTime_ = std::make_shared<ui::Label>(gfx::Rect(kTroughX + troughWidth + 5, 6, 25, 20));
  totalTime_->setBackgroundColor(gfx::Color::clear());
  totalTime_->setFont(gfx::Font::withName("Arial", 14).value_or(gfx::Font::systemFont(14)));
  totalTime_->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0));
  totalTime_->setOpaque(true);
  totalTime_->setShadowColor(gfx::Color::white());
  totalTime_->setShadowOffset({0, 1});
  totalTime_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(totalTime_);
}

void ZEAudioPlayerView::layoutTrough(double troughWidth) {
  // A bar narrower than 80 points has no room for the trough.
  troughWidth = std::max(0.0, troughWidth);
  progressBg_->setFrame({kTroughX, 14, troughWidth, 5});
  gfx::Rect bar = progressView_->frame();
  // The bar is only cut to the new trough, not rescaled: 100 points under a trough of 60 become
  // 60, and a wider trough leaves it as it is until the next playerTimechanged.
  progressView_->setFrame({kTroughX, 14, std::min(bar.width(), troughWidth), 4});
  totalTime_->setFrame({kTroughX + troughWidth + 5, 6, 25, 20});
}

void ZEAudioPlayerView::layoutSubviews() {
  ui::Button::layoutSubviews();
  layoutTrough(bounds().width() - 80);
}

std::shared_ptr<ZEAudioPlayerView> ZEAudioPlayerView::getPlayerViewByUrl(const std::string& url,
                                                                         std::int64_t rid, std::int32_t tag) {
  auto& playing = current();
  // All three must match, so the same clip shown in another record gets its own view. A new view
  // has no URL yet; the caller sets it with setUrl.
  if (playing && playing->url_ == url && playing->rid_ == rid && playing->playerTag_ == tag) return playing;
  auto view = std::make_shared<ZEAudioPlayerView>();
  view->rid_ = rid;
  view->playerTag_ = tag;
  return view;
}

std::shared_ptr<ZEAudioPlayerView> ZEAudioPlayerView::currentPlayerView() { return current(); }

void ZEAudioPlayerView::resetCurrentPlayerView() { current().reset(); }

void ZEAudioPlayerView::setUrl(const std::string& url) {
  // setUrl may run again on a reused view. A second handler would call playOrStop twice for one
  // tap, starting the clip and stopping it at once.
  if (!touchWired_) {
    addTarget(
        this, [this](ui::Control&) { playOrStop(); }, ui::kTouchUpInside);
    touchWired_ = true;
  }
  // The path belonged to the former URL; play looks the new one up in the disk cache. A clip that
  // is playing is not stopped by this.
  filePath_.clear();
  url_ = url;
}

void ZEAudioPlayerView::setFilePath(const std::string& path) {
  if (path != filePath_) filePath_ = path;
}

void ZEAudioPlayerView::setTimes(std::uint32_t seconds) {
  // Zero counts as an unknown length and keeps the former text and times_.
  if (seconds == 0) return;
  totalTime_->setText(secondsText(seconds));
  times_ = seconds;
}

// Changes the label alone: times_ keeps the full length, which setPlaying(false) shows again.
void ZEAudioPlayerView::setCurTimes(std::uint32_t seconds) { totalTime_->setText(secondsText(seconds)); }

void ZEAudioPlayerView::setPlaying(bool playing) {
  if (playing) {
    // Replacing the pointer releases the former player view, which is destroyed here if nothing
    // else owns it. Going idle does not clear the pointer, so a stopped view can still be handed
    // out by getPlayerViewByUrl.
    current() = base::sharedFrom<ZEAudioPlayerView>(this);
    playBtn_->setImage(UIImage_Category::imageNamed("globle_player_btn_stop@2x.png"));
  } else {
    gfx::Rect bar = progressView_->frame();
    progressView_->setFrame({bar.minX(), bar.minY(), 0, bar.height()});
    totalTime_->setText(secondsText(times_));
    playBtn_->setImage(UIImage_Category::imageNamed("globle_player_btn_play@2x.png"));
  }
  playing_ = playing;
}

void ZEAudioPlayerView::setLoading(bool loading) {
  progressView_->setHidden(loading);
  playBtn_->setHidden(loading);
  loadingView_->setHidden(!loading);
  if (loading)
    loadingView_->startAnimating();
  else
    loadingView_->stopAnimating();
  // Also a signal to downloadEnded, which starts the clip only while this is still set.
  isDownloading_ = loading;
}

void ZEAudioPlayerView::playOrStop() {
  if (playing_)
    stop();
  else
    play();
}

void ZEAudioPlayerView::play() {
  if (playing_) return;
  // A clip downloaded before plays from the disk cache.
  if (filePath_.empty() && !url_.empty() && ui::ImageCache::shared().diskHasKey(url_))
    filePath_ = ui::ImageCache::shared().cachePathForKey(url_).string();
  auto self = base::sharedFrom<ZEAudioPlayerView>(this);
  // A known file wins over the URL, so a path given by setFilePath plays without any download.
  if (!filePath_.empty()) {
    base::Log::debug("start playing");
    auto& manager = AudioManager::sharedInstance();
    manager.setProximityMonitoringEnabled(true);
    manager.startPlaying(filePath_, std::nullopt, self);
    // A clip that could not start has already told this view so.
    if (manager.playingFile() == filePath_ && manager.audioPlayDelegate() == self) setPlaying(true);
  } else if (!url_.empty()) {
    setLoading(true);
    // A tap on the bar during a download gets here again, because playing_ is still false; the
    // earlier request is dropped so that the view holds one at a time.
    cancelDownload();
    auto request = base::HttpRequest::requestWithURL(url_);
    // Also on the inflated bytes of a compressed answer.
    request->setMaxResponseBytes(kMaxClipBytes);
    request->setTotalTimeOutSeconds(kDownloadSeconds);
    // The view owns the request and the request owns its blocks, so a strong pointer to either one
    // inside a block would form a cycle that keeps both alive.
    std::weak_ptr<ZEAudioPlayerView> weak = self;
    std::weak_ptr<base::HttpRequest> weakRequest = request;
    // The announced total stops an oversized clip early; the count of bytes received catches one
    // whose length was not announced or was wrong.
    request->setDownloadProgressBlock([weakRequest](long long done, long long total) {
      if (done > static_cast<long long>(kMaxClipBytes) || total > static_cast<long long>(kMaxClipBytes))
        if (auto r = weakRequest.lock()) r->cancel();
    });
    request->setCompletionBlock([weak](const std::shared_ptr<base::HttpRequest>& r) {
      if (auto view = weak.lock()) view->downloadEnded(r);
    });
    request->setFailedBlock([weak](const std::shared_ptr<base::HttpRequest>& r) {
      // The view keeps its loading look; the next tap downloads again.
      base::Log::warning("voice clip download failed: " + (r->error() ? r->error()->message : std::string()));
      if (auto view = weak.lock()) view->urlConnection_.reset();
    });
    // Stored before the start, so a block that clears urlConnection_ cannot run first and have the
    // finished request put back afterwards.
    urlConnection_ = request;
    request->startAsynchronous();
  }
  base::Log::debug("start playing..............end");
}

void ZEAudioPlayerView::downloadEnded(const std::shared_ptr<base::HttpRequest>& request) {
  urlConnection_.reset();
  const std::string& body = request->responseData();
  // Integer division lets 200 to 299 through and refuses the rest, such as 304 or 404. An empty or
  // oversized body is kept out of the cache, where play would find it on later taps.
  if (request->responseStatusCode() / 100 != 2 || body.empty() || body.size() > kMaxClipBytes) {
    base::Log::warning("voice clip download refused: status " +
                       std::to_string(request->responseStatusCode()) + ", " + std::to_string(body.size()) +
                       " bytes");
    return;
  }
  auto& cache = ui::ImageCache::shared();
  base::Bytes bytes(body.begin(), body.end());
  if (!cache.storeData(url_, bytes)) {
    base::Log::warning("voice clip not stored: " + url_);
    return;
  }
  filePath_ = cache.cachePathForKey(url_).string();
  // If the loading state was ended in the meantime, the clip is only kept on disk for the next
  // tap.
  if (isDownloading_) playDownloaded(filePath_);
}

void ZEAudioPlayerView::playDownloaded(const std::string& path) {
  auto self = base::sharedFrom<ZEAudioPlayerView>(this);
  auto& manager = AudioManager::sharedInstance();
  manager.setProximityMonitoringEnabled(true);
  manager.startPlaying(path, std::nullopt, self);
  // Brings the play icon back and clears isDownloading_ even when the clip could not start; the
  // check below then decides whether the view counts as playing.
  setLoading(false);
  if (manager.playingFile() == path && manager.audioPlayDelegate() == self) setPlaying(true);
}

void ZEAudioPlayerView::cancelDownload() {
  if (urlConnection_) urlConnection_->clearDelegatesAndCancel();
  urlConnection_.reset();
}

void ZEAudioPlayerView::stop() {
  // The manager is shared, so without this check an idle view would stop the clip of another one.
  if (!playing_) return;
  AudioManager::sharedInstance().stopPlaying();
  setPlaying(false);
}

void ZEAudioPlayerView::playerTimechanged(float position, float length) {
  // The player's length replaces the one given by setTimes, cut to whole seconds: 7.9 becomes 7.
  times_ = static_cast<std::uint32_t>(length);
  double troughWidth = progressBg_->frame().width();
  // Position 3 of 12 over a trough of 120 gives a bar of 30. A length of zero gives an empty bar
  // instead of a division by zero, and a position past the end is held at the trough's width
  // below.
  double width = position > 0 && length > 0 ? position / length * troughWidth : 0;
  gfx::Rect bar = progressView_->frame();
  progressView_->setFrame({bar.minX(), bar.minY(), std::min(width, troughWidth), bar.height()});
  progressView_->setNeedsDisplay();
  setCurTimes(position == length ? times_ : static_cast<std::uint32_t>(position));
}

void ZEAudioPlayerView::playerPlayfinished() {
  // AudioManager may say so twice for one stop; the second finds the view idle.
  setLoading(false);
  setPlaying(false);
}

void ZEAudioPlayerView::playerErrorOccur(const std::string& message) {
  base::Log::warning("voice clip: " + message);
  setLoading(false);
  setPlaying(false);
}

// Looks the clip up by its cache path, the same one play and downloadEnded use for a URL. A clip
// that is not playing puts the view back to idle.
void ZEAudioPlayerView::delayFindPlayProgress() {
  if (url_.empty()) return;
  std::string path = ui::ImageCache::shared().cachePathForKey(url_).string();
  auto& manager = AudioManager::sharedInstance();
  manager.setProximityMonitoringEnabled(true);
  double position = manager.playingStateWithAudio(path);
  if (position == AudioManager::kNotPlaying) {
    setPlaying(false);
    return;
  }
  filePath_ = path;
  setPlaying(true);
  // Without a known length no share of the trough can be worked out, so the bar waits for the
  // manager's first report.
  if (times_ > 0) playerTimechanged(static_cast<float>(position), static_cast<float>(times_));
  manager.setAudioPlayDelegate(base::sharedFrom<ZEAudioPlayerView>(this));
}

void ZEAudioPlayerView::didMoveToWindow() {
  ui::Button::didMoveToWindow();
  if (window()) return;
  if (current().get() == this) return;  // the playing view keeps hearing its progress
  AudioManager::sharedInstance().removeAudioPlayDelegate(this);
}

ui::ViewRef ZEAudioPlayerViewFactory::getPlayerViewByUrl(const std::string& url, std::int64_t rid, int tag) {
  return ZEAudioPlayerView::getPlayerViewByUrl(url, rid, tag);
}

void ZEAudioPlayerViewFactory::setTimes(ui::View& player, int seconds) {
  // A negative length becomes 0, which the view ignores; cast directly, -1 would turn into
  // 4294967295 seconds. The cast of the view is unchecked, so callers must pass one that came from
  // getPlayerViewByUrl.
  static_cast<ZEAudioPlayerView&>(player).setTimes(static_cast<std::uint32_t>(std::max(seconds, 0)));
}

void ZEAudioPlayerViewFactory::setUrl(ui::View& player, const std::string& url) {
  static_cast<ZEAudioPlayerView&>(player).setUrl(url);
}
