#pragma once

// The shared friend picker as the screens that mention or choose friends reach it:
// by its registered name "ZAFriendSelectViewController" (the friends feature builds
// it), so that the comment bar and the composers below that feature can open it.
// There is one picker for the whole process; presenting it again reuses it.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace ui {
class ViewController;
}

class ZAFriendSelectDelegate {
 public:
  virtual ~ZAFriendSelectDelegate() = default;
  // After the picker dismissed itself: the chosen friend records ({"fuid", "fname",
  // "flogo_120", ...}) in the order chosen. The array is valid during the call only.
  virtual void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) = 0;
  virtual void zaFriendSelectCancelSelecte(ui::ViewController&) {}
};

class ZAFriendSelectPresenting : public base::Object {
 public:
  static constexpr const char* kClassName = "ZAFriendSelectViewController";
  static constexpr int kNoLimit = -1;

  // Presents the picker over `controller`, leaving out the friends whose "fuid"
  // texts are in `withOut`, with at most `maxNum` friends chosen (kNoLimit: any).
  virtual std::shared_ptr<ui::ViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, std::vector<std::string> withOut = {},
      int maxNum = kNoLimit) = 0;
  // Not retained.
  virtual void setDelegate(std::weak_ptr<ZAFriendSelectDelegate> delegate) = 0;
  // The caller's number for telling its uses apart; the picker does not read it.
  virtual int tag() const = 0;
  virtual void setTag(int tag) = 0;

  // Presents the registered picker and makes `delegate` its delegate; false when
  // no picker is registered or there is no controller to present from.
  static bool open(const std::shared_ptr<ui::ViewController>& controller,
                   std::weak_ptr<ZAFriendSelectDelegate> delegate, std::vector<std::string> withOut = {},
                   int maxNum = kNoLimit);
};
