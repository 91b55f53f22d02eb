#include <gtest/gtest.h>

#include <numbers>

#include "platform/gfx/AffineTransform.h"

namespace gfx {
namespace {

void expectNear(Point a, Point b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(AffineTransform, StepsComposeInTheOrderWritten) {
  // Scale first, then move: (1, 1) -> (2, 2) -> (12, 2).
  AffineTransform t = AffineTransform::makeScale(2, 2).concat(AffineTransform::makeTranslation(10, 0));
  expectNear(t.apply(Point{1, 1}), {12, 2});
  // translated() prepends: the point moves before the existing scale applies.
  expectNear(AffineTransform::makeScale(2, 2).translated(10, 0).apply(Point{1, 1}), {22, 2});
  // A quarter turn takes +x to +y on a y-down screen.
  expectNear(AffineTransform::makeRotation(std::numbers::pi / 2).apply(Point{1, 0}), {0, 1});
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_FALSE(t.isIdentity());
}

TEST(AffineTransform, InverseUndoesAndSingularHasNone) {
  AffineTransform t = AffineTransform::makeRotation(0.7).scaled(3, 0.5).translated(-4, 9);
  auto inv = t.inverted();
  ASSERT_TRUE(inv);
  expectNear(inv->apply(t.apply(Point{5, -7})), {5, -7});
  EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted());
}

TEST(AffineTransform, RectsAndSizes) {
  // A rotated square's box holds all four turned corners.
  Rect r = AffineTransform::makeRotation(std::numbers::pi / 4).apply(Rect(-1, -1, 2, 2));
  EXPECT_NEAR(r.width(), 2 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(r.x(), -std::sqrt(2.0), 1e-9);
  // Sizes ignore translation; a flip gives a negative width.
  Size s =
      AffineTransform::makeTranslation(50, 50).concat(AffineTransform::makeScale(-1, 2)).apply(Size{3, 4});
  EXPECT_EQ(s, (Size{-3, 8}));
}

}  // namespace
}  // namespace gfx
