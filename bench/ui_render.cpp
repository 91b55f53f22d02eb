// Rendering speed: a 320x480 screen of 40 labels (mixed Chinese and Latin) and 20
// images drawn through the view tree to a PNG file, with the FreeType measurer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"

namespace {

gfx::Image gradientImage(int side, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // With side 48 and seed 1, x = 47 gives 249 + 40 = 289, which the mask wraps to 33. Green
      // stays below 255 by itself, since y is less than side.
      std::uint32_t r = (x * 255 / side + seed * 40) & 0xff, g = (y * 255 / side) & 0xff,
                    b = (seed * 90) & 0xff;
      pixels[static_cast<std::size_t>(y) * side + x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
  return gfx::Image::fromPixels(side, side, std::move(pixels), 2);
}

std::shared_ptr<ui::View> buildScreen() {
  static const char* const kTexts[] = {"今天天气很好，和朋友去了公园 Tavelo", "分享了一张照片 photo 2012",
                                       "@小明 你好！hello world", "#话题# 大家来讨论一下吧",
                                       "刚刚更新了签名：生活就是 enjoy"};
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
  root->setBackgroundColor(gfx::Color::white());
  // The last label spans 464.2 to 475.2, so all 40 lie inside the 480-point screen.
  for (int i = 0; i < 40; ++i) {
    auto label = std::make_shared<ui::Label>(gfx::Rect(60, 4 + i * 11.8, 250, 11));
    label->setFont(gfx::Font::systemFont(i % 3 == 0 ? 12 : 10));
    // The number at the end makes each label's text different, though only five base texts exist.
    label->setText(std::string(kTexts[i % 5]) + " " + std::to_string(i));
    label->setTextColor(gfx::Color::hex(0x333333));
    root->addSubview(label);
  }
  for (int i = 0; i < 20; ++i) {
    // Two columns at x = 4 and x = 30, ending at 54, clear of the labels at 60. The integer i / 2
    // gives both images of a pair the same row.
    auto image = std::make_shared<ui::ImageView>(gfx::Rect(4 + (i % 2) * 26, 4 + (i / 2) * 47, 24, 24));
    image->setImage(gradientImage(48, static_cast<std::uint32_t>(i)));
    root->addSubview(image);
  }
  return root;
}

void BM_RenderScreenToPng(benchmark::State& state) {
  // Built once outside the loop, so the time covers drawing and writing the file but not making
  // the views.
  auto screen = buildScreen();
  auto path = std::filesystem::temp_directory_path() / "tavelo-bench-screen.png";
  for (auto _ : state) {
    // Each pass writes to the same path, so one file is left to remove at the end.
    if (!ui::Renderer::renderToPNG(*screen, path)) state.SkipWithError("render failed");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_RenderScreenToPng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
