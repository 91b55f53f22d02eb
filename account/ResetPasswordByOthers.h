#pragma once

// "联系我们": a call to the customer-service hotline, offered during service hours
// (10:00 to 17:59 Beijing time, whatever the device's own zone).

#include <memory>
#include <string>

#include "platform/base/Date.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Button;
class WebView;
}  // namespace ui

class ResetPasswordByOthers : public ui::ViewController {
 public:
  // The hotline's digits, a deployment value.
  static constexpr const char* kHotline = "4006512345";

  // Whether the hotline answers at that moment.
  static bool isServiceTime(const base::Date& now);
  // "400-651-2345".
  static std::string hotlineTitle();

  void actionCallService();
  void cancel();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  ui::Button& btnCallService() { return *btnCallService_; }

 private:
  std::shared_ptr<ui::Button> btnCallService_;
  std::shared_ptr<ui::WebView> callWebView_;
};
