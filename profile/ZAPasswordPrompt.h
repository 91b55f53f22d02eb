#pragma once

// The question for the password of another user's protected album: an alert
// "请输入访问密码" with a secure field, "取消" and "确认". Confirming hands the
// typed text, trimmed of spaces and tabs at both ends, to the callback; cancelling
// hands nothing on. Nothing is remembered: every protected tap asks again.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

class ZAPasswordPrompt : public ui::AlertView, public ui::AlertViewDelegate {
 public:
  static constexpr int kFieldTag = 100;
  using Confirmed = std::function<void(const std::string& password)>;

  // Shows the prompt in the key window; it keeps itself until a button is chosen.
  static std::shared_ptr<ZAPasswordPrompt> show(Confirmed confirmed);

  explicit ZAPasswordPrompt(Confirmed confirmed);
  ui::TextField& field() { return *field_; }
  // Spaces and tabs off both ends.
  static std::string trimmedPassword(std::string_view text);

  void layoutSubviews() override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 private:
  std::shared_ptr<ui::TextField> field_;
  Confirmed confirmed_;
};
