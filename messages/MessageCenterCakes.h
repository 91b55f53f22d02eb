#pragma once

// The birthday cakes of the message centre: on the signed-in user's birthday forty
// cakes wait above the screen and one starts falling every 0.3 s; a cake that lands
// goes back to a new place above while the cakes run. They stop when the centre
// leaves its stack or goes.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/ImageView.h"

class MessageCenterCakes {
 public:
  static constexpr int kCakes = 40;
  static constexpr double kInterval = 0.3;

  MessageCenterCakes() = default;
  MessageCenterCakes(const MessageCenterCakes&) = delete;
  MessageCenterCakes& operator=(const MessageCenterCakes&) = delete;
  ~MessageCenterCakes() { stop(); }

  // Puts the cakes on `root` and lets them fall, when it is the user's birthday;
  // `owner` is the screen, whose going stops them.
  void start(ui::View& root, std::weak_ptr<const void> owner);
  void stop();
  // The cakes waiting to fall.
  std::size_t queued() const { return cakes_.size(); }
  bool running() const { return timer_.isActive(); }

 private:
  void fall();

  std::weak_ptr<const void> owner_;
  std::vector<std::shared_ptr<ui::ImageView>> cakes_;
  base::Timer timer_;
  int counter_ = 0;
};
