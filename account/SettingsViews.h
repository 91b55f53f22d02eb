#pragma once

// Small pieces the settings screens share: pictures by name, the tiled page
// background, the grouped row and the title label of modal composers.

#include <memory>
#include <string>

#include "frame/BarTitle.h"
#include "frame/ScreenImages.h"
#include "layout/ZATableViewCell.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace settings_views {

using bar_title::titleLabel;
using screen_images::image;
using screen_images::stretchable;
using screen_images::tileBackground;

// The cell type of a row in a grouped section: single-row sections keep the
// single background; otherwise 1 top, 3 bottom, 2 between.
int cellType(int row, int rowsInSection);

}  // namespace settings_views
