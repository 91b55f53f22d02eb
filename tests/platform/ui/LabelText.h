#pragma once

#include <string>

#include "platform/ui/Label.h"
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

}  // namespace testing_support
