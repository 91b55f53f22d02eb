#pragma once

// Password reset by e-mail: the user types the account's address and the service
// mails a new password.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Button;
}

class ResetPasswordByEmail : public ui::ViewController, public ZEDataObserver, public ui::TextFieldDelegate {
 public:
  // The whole text is one address: a name, "@", a domain with a dot and 2 to 6 letters.
  static bool isEmailAddress(const std::string& text);

  void actionOK();
  void cancel();

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                              const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField&) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  ui::TextField& emailAddressTextField() { return *emailAddressTextField_; }
  ui::Button& btnOK() { return *btnOK_; }
  const std::string& lastTip() const { return lastTip_; }

 private:
  void postTip(const std::string& text, float delay = 0);

  std::shared_ptr<ui::TextField> emailAddressTextField_;
  std::shared_ptr<ui::Button> btnOK_;
  std::string lastTip_;
};
