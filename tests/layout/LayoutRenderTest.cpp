// Renders what this folder draws to build/test-output/layout/, so it can be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "layout/RichText.h"
#include "layout/UICommentActionView.h"
#include "layout/UniviewArray.h"
#include "layout/UniviewValue.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZAUICommentInputView.h"
#include "layout/ZECell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ScopedManualClock.h"

namespace {

// A comment-like row: the author's name as a touch group, then a text with a
// face, a topic and a link, laid out by the typesetter.
base::DictionaryRef commentRow(const char* segments) {
  // Builds the row from top to bottom: each text reports the frame it filled, and the next part is
  // placed from that frame. The text width of 296 is the row's 320 less a margin of 12 on each
  // side.
  auto elements = base::Array::make();
  gfx::Rect frame;
  RichText name(
      base::Json::parse(R"j([{"t":2,"c":{"uid":1001,"name":"王小明","type":1}},{"t":1,"c":" · 3分钟前"}])j")
          .value());
  unsigned lines = 0;
  // The height passed in is 0 because the typesetter works it out and gives it back through frame;
  // the body then starts 6 points under that frame's bottom edge.
  base::ArrayRef head = name.generateElements({12, 10, 296, 0}, &frame, gfx::Font::boldSystemFont(15),
                                              gfx::Color::hex(0x999999), 1, &lines);
  RichText body(base::Json::parse(segments).value());
  gfx::Rect bodyFrame;
  base::ArrayRef text =
      body.generateElements({12, frame.maxY() + 6, 296, 0}, &bodyFrame, gfx::Font::systemFont(15),
                            gfx::Color::hex(0x333333), 0, &lines);
  auto all = base::Array::make();
  // The head goes in first and unchanged, so element 0 of the row is the author's name. The press
  // test relies on that.
  for (const auto& e : *head) all->push(e);
  // The body can bring touch groups of its own, so it is joined through the call that handles
  // group info instead of being pushed like the head.
  UniviewArray::combineRichTextElementGroupInfo(*all, text);
  auto line = base::Dictionary::make(
      {{"element_type", "UNImage"}, {"backgroundColor", UniviewValue::fromColor(gfx::Color::hex(0xE5E5E5))}});
  // Leaves 12 points under the body and puts the line in the last point of the row. A body ending
  // at 60 gives a height of 72 and a line at 71.
  double height = bodyFrame.maxY() + 12;
  UniviewValue::setRect(*line, "frame", {0, height - 1, 320, 1});
  UniviewArray::addUnviewElement(*all, line);
  return ZEModel2UI::cellInfo({320, height}, all);
}

// What the phone's own keyboard would show where it rises; the platform draws none.
class KeyboardStandIn : public ui::View {
 public:
  explicit KeyboardStandIn(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::hex(0xD1D5DB));
  }
  void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    for (int r = 0; r < 3; ++r) {
      std::string keys = rows[r];
      // Centres each row of 32-point keys: ten letters start at 0, nine at 16 and seven at 48.
      double x0 = (320 - 32 * static_cast<double>(keys.size())) / 2;
      for (std::size_t k = 0; k < keys.size(); ++k) {
        // Each key is 26 wide with 3 points free on either side, which makes up the step of 32.
        // The rows start at 10, 64 and 118, so the last ends at 160, above the space bar at 172.
        gfx::Rect key{x0 + 32.0 * k + 3, 10 + 54.0 * r, 26, 42};
        ui::Renderer::drawRoundedBox(canvas, key, 5, gfx::Color::white(), gfx::Color::hex(0x9FA4AB), 0.5);
        canvas.drawText(keys.substr(k, 1), {key.x() + 8, key.y() + 11}, gfx::Font::systemFont(16),
                        gfx::Color::black());
      }
    }
    gfx::Rect space{80, 172, 160, 38};
    ui::Renderer::drawRoundedBox(canvas, space, 5, gfx::Color::white(), gfx::Color::hex(0x9FA4AB), 0.5);
    canvas.drawText("space", {space.x() + 60, space.y() + 10}, gfx::Font::systemFont(15),
                    gfx::Color::hex(0x555555));
  }
};

// A screen of comment rows behind the bars.
void addRows(ui::Window& window);

TEST(LayoutRenderTest, CellsWithRichTextFacesAndAPressedName) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->setBackgroundColor(gfx::Color::white());
  double y = 0;
  std::vector<std::shared_ptr<ZECell>> cells;
  // The JSON holds face codes that end in a bracket and a quote, which would close a plain raw
  // string early. The j in the delimiter prevents that, so keep it when editing the segments.
  for (
      const char* segments :
      {R"j([{"t":1,"c":"今天去了西湖，风景真好！"},{"t":6,"c":"(#微笑)"},{"t":1,"c":"下次一起去吧，"},{"t":8,"c":"#周末去哪儿#"},{"t":1,"c":" 顺便看看这个："},{"t":3,"c":{"title":"西湖攻略","link":"http://example.com/xihu"}}])j",
       R"j([{"t":1,"c":"哈哈哈，笑死我了"},{"t":6,"c":"(#大笑)"},{"t":6,"c":"(#大笑)"},{"t":1,"c":"！Tavelo is great, 2013年最好用的应用。"}])j"}) {
    auto cell = std::make_shared<ZECell>();
    auto info = commentRow(segments);
    // The row's height comes from the info, so the info is built before the cell is placed, and y
    // then moves down by the same height for the next row.
    cell->setFrame({0, y, 320, ZEModel2UI::sizeOf(info).height});
    cell->setCellInfo(info);
    window->addSubview(cell);
    y += ZEModel2UI::sizeOf(info).height;
    cells.push_back(cell);
  }
  // A finger on the first row's name: the whole name group shows pressed.
  auto finger = window->beginTouch({30, 18});
  // The touch at (30, 18) falls on the name, which starts at (12, 10). It is still down while the
  // picture is made, as the pressed look would otherwise be gone.
  auto firstName = cells[0]->uniview().elements()->at(0).dictionaryValue();
  EXPECT_TRUE(cells[0]->uniview().isPressed(firstName));
  EXPECT_TRUE(ui::Renderer::renderToPNG(*window, testing_support::outputDir("layout") / "cells.png"));
  // The touch is cancelled, not ended, so the press goes away without counting as a tap on the
  // name.
  window->cancelTouch(finger);
  // The application object is shared by the tests in this process, so it is reset to keep this
  // window out of the next one.
  ui::Application::shared().reset();
}

TEST(LayoutRenderTest, FaceKeyboard) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->setBackgroundColor(gfx::Color::hex(0xEDEDED));
  // The keyboard fills the bottom of the screen, 264 + 216 = 480. Its delegate is an empty weak
  // pointer, because no face is chosen in this test.
  auto keyboard = std::make_shared<ZAFaceInputView>(gfx::Rect(0, 264, 320, 216),
                                                    std::weak_ptr<ZAFaceInputViewDelegate>(), 1);
  window->addSubview(keyboard);
  EXPECT_EQ(keyboard->pageControl().numberOfPages(), 2);
  EXPECT_TRUE(ui::Renderer::renderToPNG(*window, testing_support::outputDir("layout") / "face_keyboard.png"));
  ui::Application::shared().reset();
}

void addRows(ui::Window& window) {
  double y = 0;
  for (const char* segments :
       {R"j([{"t":1,"c":"今天去了西湖，风景真好！"},{"t":6,"c":"(#微笑)"},{"t":8,"c":"#周末去哪儿#"}])j",
        R"j([{"t":1,"c":"哈哈哈，笑死我了"},{"t":6,"c":"(#大笑)"},{"t":1,"c":"下次叫上我！"}])j"}) {
    auto cell = std::make_shared<ZECell>();
    auto info = commentRow(segments);
    cell->setFrame({0, y, 320, ZEModel2UI::sizeOf(info).height});
    cell->setCellInfo(info);
    // The local pointer ends with each pass, so from here on the window is what keeps the cell
    // alive.
    window.addSubview(cell);
    y += ZEModel2UI::sizeOf(info).height;
  }
}

// The bar as the comment input over a list has it: "@" then the face toggle.
std::shared_ptr<ZAUICommentInputView> listBar() {
  auto bar = ZAUICommentInputView::inputView(1);
  bar->setReturnIsCommit(true);
  bar->setEnableClickOut(true);
  bar->setEmptyIsCommit(true);
  bar->setEmotionCustomButtonTitle("完成");
  auto at = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  at->setImage(ui::BundleImages::named("globle_@_btn@2x.png"));
  at->setImage(ui::BundleImages::named("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
  // The order of these two calls matters: "@" becomes button 0 and the face toggle button 1, and
  // the input bar test picks the toggle by that index.
  bar->addCommonButton(at);
  bar->addFaceButton();
  bar->setPlaceHoldString("回复王小明:");
  bar->setState(ZAUICommentInputView::kClosed);
  return bar;
}

TEST(LayoutRenderTest, InputBarOverTheKeyboardAndOverTheFaces) {
  testing_support::ScopedManualClock clock;
  // Work posted for the next turn runs before the clock moves, so what it animates ends too.
  auto settle = [&] {
    // The first run lets posted work start its animations, the clock then moves one second on, and
    // the second run handles what the end of those animations posted. Without the first run, an
    // animation could start only after the clock had moved.
    base::RunLoop::current().runUntilIdle();
    clock->advance(1.0);
    base::RunLoop::current().runUntilIdle();
  };
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->setBackgroundColor(gfx::Color::white());
  addRows(*window);
  auto bar = listBar();
  bar->setStateAnimated(ZAUICommentInputView::kTyping, true);
  settle();
  bar->insertText("[@@1001(#王小明#)@]说得对");
  // Calls the face keyboard's delegate method directly, with the bar's own face view as sender, so
  // the face arrives by the route a tap on it would take.
  bar->faceInputViewFaceSelect(bar->inputViewOfEmotion(), "微笑");
  auto keys = std::make_shared<KeyboardStandIn>(
      gfx::Rect(0, 480 - ui::Keyboard::kHeight, 320, ui::Keyboard::kHeight));
  window->addSubview(keys);
  EXPECT_EQ(bar->frame().maxY(), 480 - ui::Keyboard::kHeight);
  EXPECT_TRUE(
      ui::Renderer::renderToPNG(*window, testing_support::outputDir("layout") / "input_bar_keyboard.png"));
  keys->removeFromSuperview();

  // Button 1 is the face toggle that listBar added after "@". The bar is in the typing state, so
  // this switches it to the faces.
  bar->toEmotionOrKeybroad(*bar->commonButtons()[1]);
  settle();
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kFaces);
  EXPECT_TRUE(
      ui::Renderer::renderToPNG(*window, testing_support::outputDir("layout") / "input_bar_faces.png"));

  bar->setState(ZAUICommentInputView::kClosed);
  bar->removeFromSuperview();
  bar.reset();
  // The bar is closed, taken out and released first; this turn then runs the work those steps
  // posted, before the application is reset.
  base::RunLoop::current().runUntilIdle();
  ui::Application::shared().reset();
}

TEST(LayoutRenderTest, FloatingBarOverTheKeyboard) {
  testing_support::ScopedManualClock clock;
  // Work posted for the next turn runs before the clock moves, so what it animates ends too.
  auto settle = [&] {
    base::RunLoop::current().runUntilIdle();
    clock->advance(1.0);
    base::RunLoop::current().runUntilIdle();
  };
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->setBackgroundColor(gfx::Color::white());
  addRows(*window);
  auto bar = UICommentActionView::initWithSecretComment("悄悄话，只有对方能看到", true);
  // The bar shows itself and is never added to the window here; settle then lets its opening
  // finish before the picture is taken.
  bar->show();
  settle();
  auto keys = std::make_shared<KeyboardStandIn>(
      gfx::Rect(0, 480 - ui::Keyboard::kHeight, 320, ui::Keyboard::kHeight));
  window->addSubview(keys);
  EXPECT_TRUE(
      ui::Renderer::renderToPNG(*window, testing_support::outputDir("layout") / "floating_bar_keyboard.png"));
  // The text goes straight into the bar's input, and settle runs again so that any change of
  // layout it causes has ended before the second picture.
  bar->text_input().insertText("周末一起去西湖吧，记得带上相机(#微笑)");
  settle();
  EXPECT_TRUE(
      ui::Renderer::renderToPNG(*window, testing_support::outputDir("layout") / "floating_bar_text.png"));
  bar->cancel();
  // Lets the closing that cancel began run to its end while the bar is still held; only then is
  // the pointer dropped.
  settle();
  bar.reset();
  ui::Application::shared().reset();
}

}  // namespace
