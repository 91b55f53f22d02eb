/*
 * Each setter copies the view's current frame, changes the wanted part and hands the whole
 * rectangle to setFrame, so the other coordinates keep their values.
 */
#include "frame/UIView_XIB.h"

void UIView_XIB::setframeXY(ui::View& view, double x, double y) {
  gfx::Rect f = view.frame();
  f.origin = {x, y};
  view.setFrame(f);
}

// The present y is read back and passed along unchanged.
void UIView_XIB::setframeX(ui::View& view, double x) { setframeXY(view, x, view.frame().origin.y); }

void UIView_XIB::setframeY(ui::View& view, double y) { setframeXY(view, view.frame().origin.x, y); }

void UIView_XIB::setframeWidth(ui::View& view, double width) {
  gfx::Rect f = view.frame();
  f.size.width = width;
  view.setFrame(f);
}

void UIView_XIB::setframeHeight(ui::View& view, double height) {
  gfx::Rect f = view.frame();
  f.size.height = height;
  view.setFrame(f);
}
