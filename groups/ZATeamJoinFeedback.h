#pragma once

// What a group screen shows while a join or quit runs and when it answers: the
// loading overlay in the key window, then a success overlay, or for a refused join
// the server's own message in an alert (errno 400012, 400013) or a failure overlay
// ("加入已达上限" for 40009, else "加入失败").

#include <memory>
#include <string>

#include "platform/base/Result.h"

class ZEPullRefreshTableView;

namespace ui {
class AlertView;
class ProgressHUD;
}  // namespace ui

class ZATeamJoinFeedback {
 public:
  ZATeamJoinFeedback();
  ~ZATeamJoinFeedback();

  // Hides an overlay still shown, then shows the loading overlay with the text.
  void begin(const std::string& text);
  // Hides the loading overlay, if any.
  void hide(bool animated);
  bool loading() const;
  // The loading overlay goes; the success overlay shows for the seconds.
  void succeeded(const std::string& text, double seconds);
  // The loading overlay goes; unless `show` is false the refusal is shown (a
  // failure overlay for `seconds`).
  void joinFailed(const base::Error& error, bool show, double seconds = 2.0);
  // The loading overlay goes; a failure overlay with the text shows for 2 s.
  void failed(const std::string& text);

  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

  // A group screen's refresh answered: the header closes, and one the screen opened
  // itself takes the rows back to the top.
  static void closeRefresh(ZEPullRefreshTableView& table);

 private:
  std::shared_ptr<ui::ProgressHUD> loading_;
  std::shared_ptr<ui::AlertView> alert_;
};
