#pragma once

// Shared set-up of the layout tests: the fixed-metrics measurer (a 10-point font is
// 10 wide for CJK, 5 for letters and digits, 2.5 for spaces and ASCII punctuation,
// 12 high), a small face table, and readers for laid-out elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/RichText.h"
#include "layout/Typesetting.h"
#include "layout/UniviewValue.h"
#include "layout/ZEFace.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace layout_test {

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() : scope_(std::make_shared<gfx::FixedMetricsTextMeasurer>()) {
    ZEFace::setSharedInstance(std::make_unique<ZEFace>(
        std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "smile", "ab", "abc"}));
    Typesetting::setImageSizeProvider([](const std::string& name) -> std::optional<gfx::Size> {
      if (name == "big.png" || name == "global_icon_external_links@2x.png") return gfx::Size{24, 24};
      if (name == "small.png") return gfx::Size{6, 6};
      if (name == "global_icon_public_home@2x.png") return gfx::Size{14, 14};
      return std::nullopt;
    });
  }
  ~LayoutTest() override {
    ZEFace::setSharedInstance(nullptr);
    Typesetting::setImageSizeProvider(nullptr);
  }

  static gfx::Font font() { return gfx::Font::systemFont(10); }

  static RichText::Layout layout(unsigned maxLines = 0) {
    RichText::Layout l;
    l.font = font();
    l.maxLines = maxLines;
    return l;
  }

 private:
  gfx::TextMeasurer::Scope scope_;
};

// One laid-out element, flattened for comparison.
struct Placed {
  std::string type;
  std::string text;  // "text" of text elements, "resource_name" of pictures
  gfx::Rect frame;
  long long group = -1;
  bool touch = false;
};

inline std::vector<Placed> placed(const base::ArrayRef& elements) {
  std::vector<Placed> out;
  for (const base::Value& v : *elements) {
    const base::Dictionary& e = *v.dictionaryValue();
    std::string type = UniviewValue::string(e, "element_type");
    if (type == "UNGroup") continue;
    Placed p{type, UniviewValue::string(e, type == "UNImage" ? "resource_name" : "text"),
             UniviewValue::rect(e, "frame")};
    if (e.get("group").isNumber()) p.group = e.get("group").intValue();
    p.touch = UniviewValue::boolValue(e, "touch_enabled");
    out.push_back(p);
  }
  return out;
}

inline std::vector<std::string> texts(const base::ArrayRef& elements) {
  std::vector<std::string> out;
  for (const Placed& p : placed(elements)) out.push_back(p.text);
  return out;
}

inline const base::Dictionary& groupTable(const base::ArrayRef& elements) {
  return *elements->at(elements->count() - 1).dictionaryValue();
}

}  // namespace layout_test
