/*
 * Makes simple labelled views in place of audio players: the maker stores what it was given in
 * public fields, and the two setters write to that same view, so a test can read everything back.
 */
#include "FakeAudioPlayer.h"

#include "platform/base/ClassRegistry.h"

namespace feed_test {

TAVELO_REGISTER_CLASS_NAMED(FakeAudioPlayer, "ZEAudioPlayerView");

FakeAudioPlayerView::FakeAudioPlayerView() {
  setBackgroundColor(gfx::Color::hex(0x8BC34A));
  layer().cornerRadius = 8;
  label = std::make_shared<ui::Label>(gfx::Rect(12, 8, 120, 20));
  label->setTextColor(gfx::Color::white());
  label->setBackgroundColor(gfx::Color::clear());
  addSubview(label);
}

ui::ViewRef FakeAudioPlayer::getPlayerViewByUrl(const std::string& url, std::int64_t rid, int tag) {
  auto v = std::make_shared<FakeAudioPlayerView>();
  v->url = url;
  v->rid = rid;
  v->tag = tag;
  return v;
}

void FakeAudioPlayer::setTimes(ui::View& player, int seconds) {
  // The cast is unchecked, so player has to be a view from getPlayerViewByUrl; setUrl relies on
  // this too.
  auto& v = static_cast<FakeAudioPlayerView&>(player);
  v.seconds = seconds;
  v.label->setText("▶  " + std::to_string(seconds) + "''");
}

void FakeAudioPlayer::setUrl(ui::View& player, const std::string& url) {
  static_cast<FakeAudioPlayerView&>(player).url = url;
}

}  // namespace feed_test
