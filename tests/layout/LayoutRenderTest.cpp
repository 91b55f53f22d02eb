// Renders what this folder draws to build/test-output/layout/, so it can be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "layout/RichText.h"
#include "layout/UniviewArray.h"
#include "layout/UniviewValue.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZECell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

namespace {

std::filesystem::path outputDir() {
  const char* build = std::getenv("TAVELO_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-output" / "layout";
  std::filesystem::create_directories(dir);
  return dir;
}

// A comment-like row: the author's name as a touch group, then a text with a
// face, a topic and a link, laid out by the typesetter.
base::DictionaryRef commentRow(const char* segments) {
  auto elements = base::Array::make();
  gfx::Rect frame;
  RichText name(
      base::Json::parse(R"j([{"t":2,"c":{"uid":1001,"name":"王小明","type":1}},{"t":1,"c":" · 3分钟前"}])j"));
  unsigned lines = 0;
  base::ArrayRef head = name.generateElements({12, 10, 296, 0}, &frame, gfx::Font::boldSystemFont(15),
                                              gfx::Color::hex(0x999999), 1, &lines);
  RichText body(base::Json::parse(segments));
  gfx::Rect bodyFrame;
  base::ArrayRef text =
      body.generateElements({12, frame.maxY() + 6, 296, 0}, &bodyFrame, gfx::Font::systemFont(15),
                            gfx::Color::hex(0x333333), 0, &lines);
  auto all = base::Array::make();
  for (const auto& e : *head) all->push(e);
  UniviewArray::combineRichTextElementGroupInfo(*all, text);
  auto line = base::Dictionary::make(
      {{"element_type", "UNImage"}, {"backgroundColor", UniviewValue::fromColor(gfx::Color::hex(0xE5E5E5))}});
  double height = bodyFrame.maxY() + 12;
  UniviewValue::setRect(*line, "frame", {0, height - 1, 320, 1});
  UniviewArray::addUnviewElement(*all, line);
  return ZEModel2UI::cellInfo({320, height}, all);
}

TEST(LayoutRenderTest, CellsWithRichTextFacesAndAPressedName) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->setBackgroundColor(gfx::Color::white());
  double y = 0;
  std::vector<std::shared_ptr<ZECell>> cells;
  for (
      const char* segments :
      {R"j([{"t":1,"c":"今天去了西湖，风景真好！"},{"t":6,"c":"(#微笑)"},{"t":1,"c":"下次一起去吧，"},{"t":8,"c":"#周末去哪儿#"},{"t":1,"c":" 顺便看看这个："},{"t":3,"c":{"title":"西湖攻略","link":"http://example.com/xihu"}}])j",
       R"j([{"t":1,"c":"哈哈哈，笑死我了"},{"t":6,"c":"(#大笑)"},{"t":6,"c":"(#大笑)"},{"t":1,"c":"！Tavelo is great, 2013年最好用的应用。"}])j"}) {
    auto cell = std::make_shared<ZECell>();
    auto info = commentRow(segments);
    cell->setFrame({0, y, 320, ZEModel2UI::sizeOf(info).height});
    cell->setCellInfo(info);
    window->addSubview(cell);
    y += ZEModel2UI::sizeOf(info).height;
    cells.push_back(cell);
  }
  // A finger on the first row's name: the whole name group shows pressed.
  auto finger = window->beginTouch({30, 18});
  auto firstName = cells[0]->uniview().elements()->at(0).dictionaryValue();
  EXPECT_TRUE(cells[0]->uniview().isPressed(firstName));
  EXPECT_TRUE(ui::Renderer::renderToPNG(*window, outputDir() / "cells.png"));
  window->cancelTouch(finger);
  ui::Application::shared().reset();
}

TEST(LayoutRenderTest, FaceKeyboard) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->setBackgroundColor(gfx::Color::hex(0xEDEDED));
  auto keyboard = std::make_shared<ZAFaceInputView>(gfx::Rect(0, 264, 320, 216),
                                                    std::weak_ptr<ZAFaceInputViewDelegate>(), 1);
  window->addSubview(keyboard);
  EXPECT_EQ(keyboard->pageControl().numberOfPages(), 2);
  EXPECT_TRUE(ui::Renderer::renderToPNG(*window, outputDir() / "face_keyboard.png"));
  ui::Application::shared().reset();
}

}  // namespace
