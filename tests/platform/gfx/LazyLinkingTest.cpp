// The drawing libraries are loaded on the first call of one of their functions;
// the call itself must reach the function with its arguments intact, the ones in
// vector registers and on the stack included. Each case runs in a fresh process,
// where nothing has called into the library yet, and exits with 0 when all held.

#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

namespace {

#if defined(__x86_64__) && defined(__linux__)

bool loaded(const char* soname) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

[[noreturn]] void callCairoFirst() {
  if (loaded("libcairo.so.2")) std::_Exit(2);
  cairo_matrix_t m;
  // A pointer and six doubles, all in registers.
  cairo_matrix_init(&m, 2.0, 0.5, -1.0, 3.0, 10.0, -20.0);
  if (!loaded("libcairo.so.2")) std::_Exit(3);
  double x = 1.0, y = 1.0;
  cairo_matrix_transform_point(&m, &x, &y);
  std::_Exit(x == 11.0 && y == -16.5 ? 0 : 4);
}

[[noreturn]] void callPngFirst() {
  if (loaded("libpng16.so.16")) std::_Exit(2);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) std::_Exit(3);
  // Nine arguments: the last three on the stack.
  png_set_IHDR(png, info, 640, 480, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = -1, compression = -1, filter = -1;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, &compression, &filter);
  png_destroy_write_struct(&png, &info);
  bool same = width == 640 && height == 480 && depth == 8 && colour == PNG_COLOR_TYPE_RGB_ALPHA &&
              interlace == PNG_INTERLACE_ADAM7 && compression == PNG_COMPRESSION_TYPE_DEFAULT &&
              filter == PNG_FILTER_TYPE_DEFAULT;
  std::_Exit(same ? 0 : 4);
}

TEST(LazyLinkingTest, FirstCallLoadsTheLibraryAndPassesFloatingPointArguments) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(callCairoFirst(), ::testing::ExitedWithCode(0), "");
}

TEST(LazyLinkingTest, FirstCallPassesArgumentsOnTheStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(callPngFirst(), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
