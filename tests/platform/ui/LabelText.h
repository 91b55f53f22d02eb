#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

namespace testing_support {

// Test support. The first non-empty label text in the view or below it, depth first: what an
// overlay or a small panel says.
inline std::string labelIn(const ui::View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
    return label->text();
  for (const auto& sub : view.subviews())
    if (auto text = labelIn(*sub); !text.empty()) return text;
  return "";
}

// Test support. What the overlays shown in the window say, oldest first: each one's
// last non-empty label, else its label text.
inline std::vector<std::string> overlayTexts(const ui::View& window) {
  std::vector<std::string> texts;
  for (const auto& v : window.subviews())
    if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v); hud && !hud->isHidden()) {
      std::string text = hud->labelText();
      for (const auto& sub : hud->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub); label && !label->text().empty())
          text = label->text();
      texts.push_back(text);
    }
  return texts;
}

}  // namespace testing_support
