/*
 * Checks that a get-more cell makes its loading view at the first start, then keeps that one view
 * and merely turns its animation on and off.
 */
#include <gtest/gtest.h>

#include "frame/ZEGetMoreCell.h"

TEST(ZEGetMoreCellTest, MakesOneLoadingViewAndStartsAndStopsIt) {
  ZEGetMoreCell cell;
  EXPECT_EQ(cell.loadingView(), nullptr);
  cell.startLoading(true);
  auto view = cell.loadingView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isAnimating());
  cell.startLoading(false);
  EXPECT_EQ(cell.loadingView(), view);
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->center(), (gfx::Point{160, 33}));
  EXPECT_EQ(cell.contentView().subviews().size(), 1u);
}
