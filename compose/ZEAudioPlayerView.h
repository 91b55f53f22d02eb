#pragma once

// The small bar that plays one voice clip: a play/stop icon, a progress trough
// with its bar, a spinner while the clip downloads and the clip's length in
// seconds. It plays through the shared AudioManager and is that manager's play
// delegate while its clip plays. The view that started playing last is kept as
// the current player view, so a list laid out again gets it back with its
// progress (getPlayerViewByUrl).
//
// A clip known only by its URL is downloaded (at most kMaxClipBytes), kept in the
// picture cache's disk folder under its URL and played from there, so it replays
// without a second download.

#include <cstdint>
#include <memory>
#include <string>

#include "core/AudioPlay.h"
#include "feed/ZEAudioPlayerViewProvider.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace base {
class HttpRequest;
}
class ZAActivityIndicatorView;

class ZEAudioPlayerView : public ui::Button, public AudioPlayDelegate {
 public:
  // A 90-second clip is about 144 KB.
  static constexpr std::size_t kMaxClipBytes = 1 << 20;
  static constexpr double kDownloadSeconds = 60;

  explicit ZEAudioPlayerView(const gfx::Rect& frame = {});
  ~ZEAudioPlayerView() override;

  // The current player view when URL, record id and tag match, else a new view
  // of zero frame with `rid` and `tag` set.
  static std::shared_ptr<ZEAudioPlayerView> getPlayerViewByUrl(const std::string& url, std::int64_t rid,
                                                               std::int32_t tag);
  static std::shared_ptr<ZEAudioPlayerView> currentPlayerView();
  // Forgets the current player view (when the user signs out, in tests).
  static void resetCurrentPlayerView();

  const std::string& url() const { return url_; }
  void setUrl(const std::string& url);
  const std::string& filePath() const { return filePath_; }
  void setFilePath(const std::string& path);
  std::uint32_t times() const { return times_; }
  void setTimes(std::uint32_t seconds);
  void setCurTimes(std::uint32_t seconds);
  std::int64_t rid() const { return rid_; }
  void setRid(std::int64_t rid) { rid_ = rid; }
  std::int32_t playerTag() const { return playerTag_; }
  void setPlayerTag(std::int32_t tag) { playerTag_ = tag; }
  bool playing() const { return playing_; }
  void setPlaying(bool playing);
  bool isDownloading() const { return isDownloading_; }
  void setLoading(bool loading);

  void playOrStop();
  void play();
  void stop();
  // Re-attaches to a clip of this URL that may still be playing.
  void delayFindPlayProgress();
  // The element-tree view's hook after it released the view; nothing to do.
  void delayRevoke() {}

  // AudioManager's play delegate (seconds).
  void playerTimechanged(float position, float length) override;
  void playerPlayfinished() override;
  void playerErrorOccur(const std::string& message) override;

  // The trough follows the width: w - 80.
  void layoutSubviews() override;
  void didMoveToWindow() override;

  const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
  const std::shared_ptr<ui::ImageView>& progressBg() const { return progressBg_; }
  const std::shared_ptr<ui::ImageView>& progressView() const { return progressView_; }
  const std::shared_ptr<ZAActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<ui::Label>& totalTime() const { return totalTime_; }

 private:
  void build();
  void layoutTrough(double troughWidth);
  void downloadEnded(const std::shared_ptr<base::HttpRequest>& request);
  void playDownloaded(const std::string& path);
  void cancelDownload();

  std::string url_;
  std::string filePath_;
  std::uint32_t times_ = 0;
  std::int64_t rid_ = 0;
  std::int32_t playerTag_ = 0;
  bool playing_ = false;
  bool isDownloading_ = false;
  bool touchWired_ = false;
  std::shared_ptr<ui::Button> playBtn_;
  std::shared_ptr<ui::ImageView> progressBg_;
  std::shared_ptr<ui::ImageView> progressView_;
  std::shared_ptr<ZAActivityIndicatorView> loadingView_;
  std::shared_ptr<ui::Label> totalTime_;
  std::shared_ptr<base::HttpRequest> urlConnection_;
};

// What the feed's voice items reach under "ZEAudioPlayerView".
class ZEAudioPlayerViewFactory : public ZEAudioPlayerViewProvider {
 public:
  ui::ViewRef getPlayerViewByUrl(const std::string& url, std::int64_t rid, int tag) override;
  void setTimes(ui::View& player, int seconds) override;
  void setUrl(ui::View& player, const std::string& url) override;
};
