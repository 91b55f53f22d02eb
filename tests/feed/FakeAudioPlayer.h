#pragma once

// A stand-in for the voice feature's clip player: a grey pill showing the length,
// registered under the player's name so that voice items place it.

#include <map>
#include <string>

#include "feed/ZEAudioPlayerViewProvider.h"
#include "platform/ui/Label.h"

namespace feed_test {

class FakeAudioPlayerView : public ui::View {
 public:
  FakeAudioPlayerView();
  std::string url;
  std::int64_t rid = 0;
  int tag = 0;
  int seconds = 0;
  std::shared_ptr<ui::Label> label;
};

class FakeAudioPlayer : public ZEAudioPlayerViewProvider {
 public:
  ui::ViewRef getPlayerViewByUrl(const std::string& url, std::int64_t rid, int tag) override;
  void setTimes(ui::View& player, int seconds) override;
  void setUrl(ui::View& player, const std::string& url) override;
};

}  // namespace feed_test
