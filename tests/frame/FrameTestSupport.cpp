/*
 * Produces the inputs and shared state that the screen-frame tests start from: GIF data encoded in
 * memory, a journal of calls, and a registry of screens that can be opened by id. The fixture's
 * set-up installs the recording shell, empties the journal and fills the registry; its tear-down
 * runs the queued work and removes the shell.
 */
#include "FrameTestSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/base/ClassRegistry.h"

namespace frame_test {

base::Bytes writeGif(int width, int height, int frames, const std::vector<int>& delays) {
  base::Bytes out;
  int err = 0;
  // The library takes a plain function pointer, so the lambda captures nothing and finds the
  // output through UserData. Returning n reports every byte as written; a smaller count would mean
  // failure.
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int n) {
        auto* bytes = static_cast<base::Bytes*>(g->UserData);
        bytes->insert(bytes->end(), data, data + n);
        return n;
      },
      &err);
  // Selects GIF89a, the version that has the graphics control extension carrying the delays. It
  // has to precede the screen descriptor, as the header is written with that.
  EGifSetGifVersion(gif, true);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(255 - i), 0};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  std::vector<GifPixelType> row(width);
  for (int f = 0; f < frames; ++f) {
    // Delays {3, -1} for three frames give 3, no control block at all, and the default 5.
    int delay = f < int(delays.size()) ? delays[f] : 5;
    if (delay >= 0) {
      GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, delay, NO_TRANSPARENT_COLOR};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::fill(row.begin(), row.end(), GifPixelType(f % 256));
    for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
  }
  // Closing writes the trailer through the callback, so out is complete only after this. The
  // library made its own copy of the map, which is why ours is freed separately.
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

std::vector<std::string>& journal() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace frame_test

using frame_test::RecordingScreen;
TAVELO_REGISTER_CLASS_NAMED(RecordingScreen, "TestRecordingScreen");

namespace frame_test {

void FrameTest::SetUp() {
  ZEFrameShell::install(shell_);
  journal().clear();
  auto row = [](const char* uuid, const char* cls, base::Value data = {}, bool root = false,
                bool menu = false) {
    auto d = base::Dictionary::make({{"uuid", uuid}, {"class", cls}});
    if (!data.isAbsent()) d->set("data", data);
    if (root) d->set("is_root", true);
    if (menu) d->set("show_ugc_menu", true);
    return base::Value(d);
  };
  // The last two rows are meant to fail: one names a class that is not registered, the other has
  // no class.
  ZENavigationController::setRegistryRows(base::Array::make({
      row("A", "TestRecordingScreen", base::Dictionary::make({{"from", "registry"}}), true),
      row("B", "TestRecordingScreen"),
      row("C", "TestRecordingScreen"),
      row("Menu", "TestRecordingScreen", {}, false, true),
      row("Ghost", "NoSuchScreenClass"),
      base::Value(base::Dictionary::make({{"uuid", "NoClass"}})),
  }));
}

void FrameTest::TearDown() {
  // Leftover callbacks run while the shell is still installed; after the next line they would find
  // none.
  base::RunLoop::current().runUntilIdle();
  ZEFrameShell::install(nullptr);
}

}  // namespace frame_test
