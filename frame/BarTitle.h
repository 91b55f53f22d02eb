#pragma once

// The title most screens put in their bar.

#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace bar_title {

// Bold 18-point white text with a black shadow of alpha 0.36 offset (0, 1), centred.
std::shared_ptr<ui::Label> titleLabel(const std::string& text, double width = 80, double height = 30);

}  // namespace bar_title
