#pragma once

// The starting point of a new list layout: it lays nothing out.

#include "layout/ZEModel2UI.h"

class TemplateModel2UI : public ZEModel2UI {
 public:
  base::DictionaryRef itemData(const base::Value&, ui::IndexPath, int, bool) override { return nullptr; }
};
