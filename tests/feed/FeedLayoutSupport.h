#pragma once

// Shared set-up of the feed layout tests: the fixed-metrics measurer (a font of s
// points is s wide for CJK, s/2 for letters and digits, s/4 for spaces and ASCII
// punctuation, 1.2 s high), a data folder with the demo user signed in, and
// readers that find laid-out elements and views by what they show.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZATextCache.h"
#include "layout/PackedElements.h"
#include "layout/UniviewProtocols.h"
#include "layout/UniviewValue.h"
#include "layout/UniviewViewRecipe.h"
#include "platform/base/Paths.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/View.h"
#include "support/TempDir.h"

namespace feed_test {

class FeedLayoutTest : public ::testing::Test {
 protected:
  FeedLayoutTest() : scope_(std::make_shared<gfx::FixedMetricsTextMeasurer>()) {
    base::Paths::setDataDirOverride(dir_.path());
    ZAConfigs::resetSharedInstance();
    ZAConfigs::sharedInstance().setUid(std::string("10001"));
    ZEEngine::installSessionProviders();
    ui::ImageCache::shared().clearMemory();
  }
  ~FeedLayoutTest() override {
    ui::ImageCache::shared().clearMemory();
    ZAConfigs::resetSharedInstance();
  }

  static ZEJson item(const std::string& json) {
    ZEJson j = ZEJson::jsonWithJsonString(json);
    EXPECT_TRUE(j.json().isDictionary()) << json;
    return j;
  }

 private:
  testing_support::TempDir dir_;
  gfx::TextMeasurer::Scope scope_;
};

// The class of a view without its namespace.
inline std::string className(const ui::View& view) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(view).name();
  std::free(name);
  std::size_t colon = out.rfind("::");
  return colon == std::string::npos ? out : out.substr(colon + 2);
}

// What a layout placed, flattened.
struct Placed {
  std::string kind;  // "UNText", "UNImage", "fill", or a view's class
  std::string text;  // text, resource name, or empty
  gfx::Rect frame;
  base::Value touch;  // the touch dictionary of views
  std::shared_ptr<ui::View> view;
};

// `elements` is a list or a cell info's packed list.
inline std::vector<Placed> placed(const base::Value& elements) {
  std::vector<Placed> out;
  const base::ArrayRef list = PackedElements::elementsOf(elements);
  if (!list) return out;
  for (const base::Value& v : *list) {
    const base::Dictionary& e = *v.dictionaryValue();
    std::string type = UniviewValue::string(e, "element_type");
    if (type == "UNGroup") continue;
    Placed p;
    p.kind = type;
    if (type == "UNView") {
      // A view the row makes when shown is made here, as showing the row would.
      if (auto recipe = e.get("view").objectAs<UniviewViewRecipe>())
        p.view = recipe->make();
      else
        p.view = e.get("view").objectAs<ui::View>();
      p.kind = p.view ? className(*p.view) : "";
      if (p.view) p.frame = p.view->frame();
      if (auto clickable = std::dynamic_pointer_cast<UniviewParamClickable>(p.view))
        p.touch = clickable->param();
    } else {
      p.frame = UniviewValue::rect(e, "frame");
      p.text = UniviewValue::string(e, type == "UNImage" ? "resource_name" : "text");
      if (type == "UNText" && p.text.empty() && e.contains("backgroundColor")) p.kind = "fill";
    }
    out.push_back(p);
  }
  return out;
}

inline std::vector<Placed> ofKind(const std::vector<Placed>& all, const std::string& kind) {
  std::vector<Placed> out;
  for (const auto& p : all)
    if (p.kind == kind) out.push_back(p);
  return out;
}

// The first element showing the text (or resource); a zero frame when none does.
inline gfx::Rect frameOf(const std::vector<Placed>& all, const std::string& text) {
  for (const auto& p : all)
    if (p.text == text) return p.frame;
  return {};
}

inline bool shows(const std::vector<Placed>& all, const std::string& text) {
  for (const auto& p : all)
    if (p.text == text) return true;
  return false;
}

// All text elements joined in list order.
inline std::string joinedText(const std::vector<Placed>& all) {
  std::string out;
  for (const auto& p : all)
    if (p.kind == "UNText") out += p.text;
  return out;
}

inline int touchType(const Placed& p) {
  return p.touch.isDictionary() ? static_cast<int>(p.touch.dictionaryValue()->get("touch_type").intValue())
                                : -1;
}

inline ZEJson touchInfo(const Placed& p) {
  return p.touch.isDictionary() ? ZEJson::jsonWithObject(p.touch.dictionaryValue()->get("touch_info"))
                                : ZEJson();
}

inline int heightOf(const base::DictionaryRef& result) {
  return static_cast<int>(result->get(ZAFeedModel2UI::kHeight).intValue());
}

inline std::string rect(const gfx::Rect& r) {
  auto n = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };
  return n(r.origin.x) + "," + n(r.origin.y) + " " + n(r.size.width) + "x" + n(r.size.height);
}

}  // namespace feed_test
