// Typing into the chat input: 5,000 characters typed one at a time into the shared
// input bar of the chat and comment screens, on a desktop (no keyboard drawn), each
// keystroke followed by the frame the desktop window would compose. Reports how
// much the process grew while typing (goal: at most 20 MB), and after the text was
// sent and the bar closed and dropped (after_send_MB).
//   BM_TypeProse        words of Latin letters between blanks, mixed with Chinese
//                       characters and punctuation, none repeated on purpose.
//   BM_TypeUnbrokenRun  letters without a blank (a held key, a link typed out): the
//                       whole run is one word to the line breaker.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kCharacters = 5000;

struct Random {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33) % bound;
  }
};

// Characters as a person types them: each one a separate piece of text.
std::vector<std::string> prose(int count) {
  Random r{20260101};
  std::vector<std::string> out;
  while (static_cast<int>(out.size()) < count) {
    switch (r.next(4)) {
      case 0: {  // a few Chinese characters, as an input method commits them one by one
        int n = 1 + static_cast<int>(r.next(4));
        for (int i = 0; i < n; ++i) {
          std::string c;
          base::appendUtf8(c, 0x4E00 + r.next(0x1000));
          out.push_back(c);
        }
        break;
      }
      case 1:
        out.push_back(r.next(2) ? "，" : "。");
        break;
      default: {  // a word and its blank
        int n = 2 + static_cast<int>(r.next(8));
        for (int i = 0; i < n; ++i) out.push_back(std::string(1, static_cast<char>('a' + r.next(26))));
        out.push_back(" ");
      }
    }
  }
  out.resize(count);
  return out;
}

std::vector<std::string> unbrokenRun(int count) {
  Random r{7};
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::string(1, static_cast<char>('a' + r.next(26))));
  return out;
}

class Owner : public ZAUICommentInputDelegate {
 public:
  void commentInputViewCommitString(ZAUICommentInputView&, const std::string& text) override { sent = text; }
  std::string sent;
};

void typeInto(benchmark::State& state, const std::vector<std::string>& keys) {
  ui::Keyboard::setOnScreen(false);
  gfx::Rect screen = ui::Screen::main().bounds();
  for (auto _ : state) {
    auto window = std::make_shared<ui::Window>(screen);
    window->setBackgroundColor(gfx::Color::white());
    window->makeKeyAndVisible();
    auto owner = std::make_shared<Owner>();
    auto bar = ZAUICommentInputView::inputView(1);
    bar->prepareForComment(owner);
    bar->addFaceButton();
    ui::Compositor compositor(2);
    gfx::Canvas canvas(screen.size, 2);
    auto frame = [&] {
      base::RunLoop::main().runUntilIdle();
      compositor.compose(*window, canvas);
    };
    // Warm up (fonts, pictures, the first frames) on other text, then start afresh.
    bar->setState(ZAUICommentInputView::kTyping);
    for (const char* c : {"预", "热", " ", "w", "a", "r", "m"}) {
      ui::Keyboard::typeText(c);
      frame();
    }
    bar->setText("");
    frame();
    double before = bench_support::residentMegabytes();
    auto start = std::chrono::steady_clock::now();
    for (const std::string& key : keys) {
      ui::Keyboard::typeText(key);
      frame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["typed_MB"] = bench_support::residentMegabytes() - before;
    state.counters["keystroke_ms"] = 1000 * seconds / static_cast<double>(keys.size());
    state.counters["chars"] = static_cast<double>(base::utf16Length(bar->originalText()));
    ui::Keyboard::typeReturn();  // sends
    frame();
    if (owner->sent.empty()) state.SkipWithError("the text was not sent");
    bar->setState(ZAUICommentInputView::kClosed);
    frame();
    bar->removeFromSuperview();
    bar.reset();
    window.reset();
    base::RunLoop::main().runUntilIdle();
    state.counters["after_send_MB"] = bench_support::residentMegabytes() - before;
  }
  ui::Keyboard::setOnScreen(true);
}

void BM_TypeProse(benchmark::State& state) { typeInto(state, prose(kCharacters)); }
BENCHMARK(BM_TypeProse)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TypeUnbrokenRun(benchmark::State& state) { typeInto(state, unbrokenRun(kCharacters)); }
BENCHMARK(BM_TypeUnbrokenRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
