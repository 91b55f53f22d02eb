// The caret, the editing keys and the clipboard of the text inputs, driven the way
// the desktop window drives them: keys reach the first responder through the
// keyboard. Fixed metrics: at 10 points a letter is 5 wide, a blank 2.5.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../gfx/PixelProbe.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

using Key = Keyboard::EditKey;

struct Step {
  Key key;
  bool extend;
  TextRange selected;  // after the key
};

class TextEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    Clipboard::setText("");
  }
  void TearDown() override {
    base::RunLoop::current().runUntilIdle();
    Application::shared().reset();
  }
  void advance(double s) {
    clock_->advance(s);
    base::RunLoop::current().runUntilIdle();
  }
  template <class Input>
  void walk(Input& input, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_TRUE(Keyboard::typeEditKey(steps[i].key, steps[i].extend));
      EXPECT_EQ(input.selectedRange(), steps[i].selected) << "step " << i;
    }
  }
  testing_support::ScopedManualClock clock_;
  gfx::TextMeasurer::Scope fixed_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>(gfx::Rect(0, 0, 320, 480));
};

// "a", "b", an emoji (a surrogate pair) and "e" with a combining accent: six units,
// four characters a reader sees, and the caret stops only between them.
TEST_F(TextEditingTest, ArrowsHomeAndEndMoveTheCaretAndShiftSelects) {
  auto field = std::make_shared<TextField>(gfx::Rect(10, 10, 200, 30));
  window_->addSubview(field);
  field->setText("ab😀e\u0301");
  EXPECT_FALSE(Keyboard::typeEditKey(Key::Left));  // nobody has the keyboard
  field->becomeFirstResponder();
  walk(*field, {{Key::Left, false, {4, 0}},
                {Key::Left, false, {2, 0}},
                {Key::Left, false, {1, 0}},
                {Key::Home, false, {0, 0}},
                {Key::Left, false, {0, 0}},
                {Key::Right, false, {1, 0}},
                {Key::End, false, {6, 0}},
                {Key::Right, false, {6, 0}},
                {Key::Left, true, {4, 2}},
                {Key::Left, true, {2, 4}},
                {Key::Right, true, {4, 2}},
                {Key::Left, false, {4, 0}},  // a selection collapses to its start
                {Key::Home, true, {0, 4}},
                {Key::Right, false, {4, 0}},  // or to its end
                {Key::Up, true, {0, 4}},
                {Key::Down, true, {4, 2}},
                {Key::SelectAll, false, {0, 6}}});
  // Typing replaces what is selected and the caret goes on from there.
  EXPECT_TRUE(Keyboard::typeText("x"));
  EXPECT_EQ(field->text(), "x");
  EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
  field->resignFirstResponder();
}

TEST_F(TextEditingTest, CopyCutAndPasteGoThroughTheClipboardAndTheDelegate) {
  struct Limit : TextFieldDelegate {
    bool shouldChangeCharacters(TextField& f, TextRange r, const std::string& s) override {
      return !refuse && f.text().size() - r.length + s.size() <= 40;
    }
    bool refuse = false;
  } limit;
  auto field = std::make_shared<TextField>(gfx::Rect(10, 10, 200, 30));
  window_->addSubview(field);
  field->setDelegate(&limit);
  field->setText("ab😀cd");
  field->becomeFirstResponder();
  Keyboard::typeEditKey(Key::Copy);  // nothing selected: the clipboard stays as it was
  EXPECT_EQ(Clipboard::text(), "");
  field->setSelectedRange({1, 3});
  Keyboard::typeEditKey(Key::Copy);
  EXPECT_EQ(Clipboard::text(), "b😀");
  EXPECT_EQ(field->text(), "ab😀cd");
  limit.refuse = true;  // a cut the delegate refuses neither deletes nor copies
  field->setSelectedRange({4, 1});
  Keyboard::typeEditKey(Key::Cut);
  EXPECT_EQ(field->text(), "ab😀cd");
  EXPECT_EQ(Clipboard::text(), "b😀");
  Keyboard::typeEditKey(Key::Paste);
  EXPECT_EQ(field->text(), "ab😀cd");
  limit.refuse = false;
  Keyboard::typeEditKey(Key::Cut);
  EXPECT_EQ(field->text(), "ab😀d");
  EXPECT_EQ(Clipboard::text(), "c");
  EXPECT_EQ(field->selectedRange(), (TextRange{4, 0}));
  Clipboard::setText("x\r\ny\nz");  // one line: line breaks come in as blanks
  Keyboard::typeEditKey(Key::Paste);
  EXPECT_EQ(field->text(), "ab😀x y zd");
  EXPECT_EQ(field->selectedRange(), (TextRange{9, 0}));
  Clipboard::setText(std::string(40, 'q'));  // more than the delegate allows
  Keyboard::typeEditKey(Key::Paste);
  EXPECT_EQ(field->text(), "ab😀x y zd");

  // A password never leaves through the clipboard, but takes a paste.
  field->setSecureTextEntry(true);
  Keyboard::typeEditKey(Key::SelectAll);
  Keyboard::typeEditKey(Key::Copy);
  Keyboard::typeEditKey(Key::Cut);
  EXPECT_EQ(field->text(), "ab😀x y zd");
  EXPECT_EQ(Clipboard::text(), std::string(40, 'q'));
  Clipboard::setText("pw");
  Keyboard::typeEditKey(Key::Paste);
  EXPECT_EQ(field->text(), "pw");
  field->resignFirstResponder();
  field->setDelegate(nullptr);
}

// The caret shows at once, blinks every half second, shows again at each edit,
// stands where the insertion point is and goes with the keyboard.
TEST_F(TextEditingTest, TheFieldsCaretBlinksAtTheInsertionPointAndTheTextSlidesToKeepItInSight) {
  auto field = std::make_shared<TextField>(gfx::Rect(10, 10, 100, 30));
  field->setFont(gfx::Font::systemFont(10));
  window_->addSubview(field);
  field->setText("abcd");
  const gfx::Color caret = gfx::Color::hex(0x426BF2);
  auto caretPixels = [&] {
    gfx::Rect r = field->caretRect(field->selectedRange().location);
    return testing_support::pixelsNear(Renderer::renderToImage(*field, 2), r, caret, 10);
  };
  EXPECT_EQ(caretPixels(), 0);
  field->becomeFirstResponder();
  EXPECT_TRUE(field->isCaretShown());
  EXPECT_EQ(field->caretRect(4).x(), 20);
  EXPECT_GT(caretPixels(), 20);
  advance(0.5);
  EXPECT_FALSE(field->isCaretShown());
  EXPECT_EQ(caretPixels(), 0);
  Keyboard::typeText("e");
  EXPECT_TRUE(field->isCaretShown());
  advance(0.5);
  EXPECT_FALSE(field->isCaretShown());
  advance(0.5);
  EXPECT_TRUE(field->isCaretShown());
  Keyboard::typeEditKey(Key::Home);
  EXPECT_EQ(field->caretRect(0).x(), 0);
  EXPECT_GT(caretPixels(), 20);

  // Forty letters are 200 points: at the end the text has slid left so that the
  // caret stands inside the field; at the start it is back.
  field->setText(std::string(40, 'w'));
  Keyboard::typeEditKey(Key::End);
  Renderer::renderToImage(*field, 2);
  gfx::Rect end = field->caretRect(40);
  EXPECT_GE(end.x(), 90);
  EXPECT_LE(end.maxX(), 100);
  EXPECT_GT(caretPixels(), 20);
  // A tap in the field puts the caret at the nearest character boundary.
  window_->tap(field->convertPointTo({end.x() - 11, 15}, nullptr));
  EXPECT_EQ(field->selectedRange(), (TextRange{38, 0}));
  Keyboard::typeEditKey(Key::Home);
  Renderer::renderToImage(*field, 2);
  EXPECT_EQ(field->caretRect(0).x(), 0);

  field->resignFirstResponder();
  EXPECT_FALSE(field->isCaretShown());
  EXPECT_EQ(caretPixels(), 0);
}

// Two paragraphs, the first wrapped: "aaaa bbbb cccc " (0-15) and "dddd" (15-19),
// then "ee" (20-22). The view is 100 wide, 84 inside its margins.
TEST_F(TextEditingTest, TheTextViewsKeysFollowTheWrappedLines) {
  auto view = std::make_shared<TextView>(gfx::Rect(10, 10, 100, 200));
  view->setFont(gfx::Font::systemFont(10));
  window_->addSubview(view);
  view->setText("aaaa bbbb cccc dddd\nee");
  view->becomeFirstResponder();
  EXPECT_EQ(view->caretRect(22), gfx::Rect(8 + 10, 8 + 2 * view->lineAdvance(), 2, 12));
  EXPECT_EQ(view->caretRect(15).y(), 8 + view->lineAdvance());  // where a wrapped line ends, the next begins
  walk(*view, {{Key::Up, false, {17, 0}},
               {Key::Up, false, {2, 0}},
               {Key::Up, false, {0, 0}},
               {Key::End, false, {14, 0}},  // before the blank the line broke at
               {Key::Down, false, {19, 0}},
               {Key::Home, false, {15, 0}},
               {Key::Down, true, {15, 5}},
               {Key::End, true, {15, 7}},
               {Key::Down, false, {22, 0}},
               {Key::Home, false, {20, 0}},
               {Key::Left, false, {19, 0}},
               {Key::Right, false, {20, 0}}});
  // A tap puts the caret at the nearest boundary of the line it lands on.
  gfx::Point onB = view->convertPointTo({8 + 27, 8 + 3}, nullptr);  // between the first two b
  window_->tap(onB);
  EXPECT_EQ(view->selectedRange(), (TextRange{6, 0}));
  // A paste keeps its line breaks, as line feeds.
  Clipboard::setText("x\r\ny\rz");
  Keyboard::typeEditKey(Key::Paste);
  EXPECT_EQ(view->text(), "aaaa bx\ny\nzbbb cccc dddd\nee");
  EXPECT_EQ(view->selectedRange(), (TextRange{11, 0}));
  view->resignFirstResponder();
}

TEST_F(TextEditingTest, TheTextViewShowsItsSelectionAndBlinksItsCaret) {
  auto view = std::make_shared<TextView>(gfx::Rect(0, 0, 100, 60));
  view->setFont(gfx::Font::systemFont(10));
  window_->addSubview(view);
  view->setText("abc");
  view->becomeFirstResponder();
  EXPECT_TRUE(view->isCaretShown());
  advance(0.5);
  EXPECT_FALSE(view->isCaretShown());
  Keyboard::typeEditKey(Key::Left);
  EXPECT_TRUE(view->isCaretShown());
  Keyboard::typeEditKey(Key::SelectAll);
  gfx::Image shown = Renderer::renderToImage(*view, 2);
  // The selection's tint lies behind all three letters.
  EXPECT_GT(testing_support::pixelsNear(shown, {8, 8, 15, 12}, gfx::Color::rgba(0.815, 0.855, 0.988, 1), 12),
            40);
  view->resignFirstResponder();
  EXPECT_FALSE(view->isCaretShown());
}

}  // namespace
}  // namespace ui
