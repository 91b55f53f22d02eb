// Draws the face pictures of the face table, "emotions_N.png" and "emotions_N@2x.png"
// (23 points), one for each name of "emotions_cn.plist" in its order: 微笑 a smile,
// 大笑 a laugh, 哭泣 tears, 爱心 a heart, 玫瑰 a rose, 强 a thumb up... Each is drawn
// in unit coordinates with Cairo and scaled to the picture; no text, so the same
// pixels every run.
//
//   generate_faces FACES_DIR

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The context of the picture being drawn. main sets it before a face runs and destroys it right
// after, so the helpers below may be called only from within a face.
cairo_t* C;
const double PI = std::numbers::pi;

// Takes the colour as 0xRRGGBB and makes it the source for the next fill or stroke: 0xFFCF8A gives
// 255, 207 and 138, that is about 1.0, 0.81 and 0.54.
void rgb(unsigned hex, double a = 1) {
  cairo_set_source_rgba(C, ((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, a);
}
// Adds to the current path and paints nothing, so several shapes can share one path. The new
// sub-path keeps cairo_arc from drawing a line from the last point to the circle.
void circle(double x, double y, double r) {
  cairo_new_sub_path(C);
  cairo_arc(C, x, y, r, 0, 2 * PI);
}
void fillc(double x, double y, double r, unsigned c) {
  cairo_new_path(C);
  circle(x, y, r);
  rgb(c);
  cairo_fill(C);
}
// Adds a unit circle seen through a moved, turned and stretched coordinate system; rot is in
// radians and turns it about its own centre. The points are fixed as they are added, so restoring
// before the caller paints keeps the shape and gives an outline of even width.
void ellipse(double x, double y, double rx, double ry, double rot = 0) {
  cairo_save(C);
  cairo_translate(C, x, y);
  cairo_rotate(C, rot);
  cairo_scale(C, rx, ry);
  cairo_new_sub_path(C);
  cairo_arc(C, 0, 0, 1, 0, 2 * PI);
  cairo_restore(C);
}
void fille(double x, double y, double rx, double ry, unsigned c, double rot = 0, double a = 1) {
  cairo_new_path(C);
  ellipse(x, y, rx, ry, rot);
  rgb(c, a);
  cairo_fill(C);
}
// Paints the current path and uses it up. Width is in the units of the transform in force at this
// call; the round caps and joins stay set for later strokes of the same face.
void stroke(unsigned c, double w) {
  rgb(c);
  cairo_set_line_width(C, w);
  cairo_set_line_cap(C, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(C, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(C);
}
void line(double x0, double y0, double x1, double y1, unsigned c, double w) {
  cairo_new_path(C);
  cairo_move_to(C, x0, y0);
  cairo_line_to(C, x1, y1);
  stroke(c, w);
}
// Angles are in degrees and run clockwise on the picture, because y points down: 0 is right, 90
// the bottom, 180 left and 270 the top. An arc through 90 therefore sags and one through 270
// arches.
void arc(double x, double y, double r, double a0, double a1, unsigned c, double w) {
  cairo_new_path(C);
  cairo_arc(C, x, y, r, a0 * PI / 180, a1 * PI / 180);
  stroke(c, w);
}
// Four corner arcs, clockwise from the top right; cairo_arc itself adds the straight sides between
// them. r may be at most half the shorter side, and at exactly half the ends are fully round.
void rrect(double x, double y, double w, double h, double r) {
  cairo_new_sub_path(C);
  cairo_arc(C, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(C, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(C, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(C, x + r, y + r, r, PI, 1.5 * PI);
  cairo_close_path(C);
}
// A question mark and a sleeper's Z, drawn as strokes.
void questionMark(double x, double y, double s, unsigned c) {
  cairo_new_path(C);
  cairo_arc(C, x, y + 0.22 * s, 0.2 * s, PI, 2.35 * PI);
  cairo_line_to(C, x, y + 0.62 * s);
  stroke(c, 0.16 * s);
  fillc(x, y + 0.86 * s, 0.09 * s, c);
}
void letterZ(double x, double y, double s, unsigned c) {
  cairo_new_path(C);
  cairo_move_to(C, x, y);
  cairo_line_to(C, x + s, y);
  cairo_line_to(C, x, y + s);
  cairo_line_to(C, x + s, y + s);
  stroke(c, 0.2 * s);
}

const unsigned INK = 0x5A3410, MOUTH = 0xB3262B, BLUSH = 0xFF7F8E, TEAR = 0x4FA8F0, SKIN = 0xFFCF8A,
               SKINLINE = 0xC58A3A;

// Draws the head, and so has to come before the features, which it would cover. The disc spans
// 0.09 to 0.95 down the picture, nearly the same as the gradient, and half the outline's width
// still fits inside the unit square.
void face(unsigned top = 0xFFE15A, unsigned bottom = 0xF5B21F) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0.06, 0, 0.94);
  cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                   (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                   (bottom & 255) / 255.0);
  cairo_new_path(C);
  circle(0.5, 0.52, 0.43);
  cairo_set_source(C, g);
  cairo_fill_preserve(C);
  // The context has held its own reference since cairo_set_source, so this one can be dropped.
  cairo_pattern_destroy(g);
  rgb(0xC98A10);
  cairo_set_line_width(C, 0.035);
  cairo_stroke(C);
  // shine
  fille(0.36, 0.26, 0.12, 0.06, 0xFFFFFF, -0.5, 0.45);
}
void dotEyes(double y = 0.43, double r = 0.055) {
  fillc(0.35, y, r, INK);
  fillc(0.65, y, r, INK);
}
void happyEyes(double y = 0.45) {
  arc(0.35, y, 0.07, 200, 340, INK, 0.05);
  arc(0.65, y, 0.07, 200, 340, INK, 0.05);
}
// The arcs sag where those of happyEyes arch. Their centre is raised by 0.03 to keep the lids near
// y: for 0.44 the centre is 0.41 and the lowest point 0.48.
void closedEyes(double y = 0.44) {
  arc(0.35, y - 0.03, 0.07, 20, 160, INK, 0.045);
  arc(0.65, y - 0.03, 0.07, 20, 160, INK, 0.045);
}
// y is the centre of the circle, not the place of the mouth: with the defaults the lowest point is
// 0.56 + 0.2 = 0.76.
void smile(double y = 0.56, double r = 0.2) { arc(0.5, y, r, 25, 155, INK, 0.05); }
// Here the mouth lies above y: with the defaults its top is 0.83 - 0.18 = 0.65, so moving a frown
// needs a centre well down the face.
void frown(double y = 0.83, double r = 0.18) { arc(0.5, y, r, 215, 325, INK, 0.05); }
void blush(double a = 0.75) {
  fille(0.25, 0.6, 0.075, 0.045, BLUSH, 0, a);
  fille(0.75, 0.6, 0.075, 0.045, BLUSH, 0, a);
}
// The tip is at y - s and the round end at y + 0.9 s, so a drop at 0.3 of size 0.12 reaches from
// 0.18 to 0.408. The outline stays blue whatever c is.
void drop(double x, double y, double s, unsigned c = TEAR) {
  cairo_new_path(C);
  cairo_move_to(C, x, y - s);
  cairo_curve_to(C, x + s * 0.9, y + s * 0.1, x + s * 0.7, y + s * 0.9, x, y + s * 0.9);
  cairo_curve_to(C, x - s * 0.7, y + s * 0.9, x - s * 0.9, y + s * 0.1, x, y - s);
  rgb(c);
  cairo_fill_preserve(C);
  rgb(0x2A78C0);
  cairo_set_line_width(C, 0.02);
  cairo_stroke(C);
}
// Runs from the lower tip up the left side to the notch and back down the right. The tip is 0.35 s
// below y and the notch 0.25 s above it. Any earlier path is dropped, and the caller paints.
void heartPath(double x, double y, double s) {
  cairo_new_path(C);
  cairo_move_to(C, x, y + 0.35 * s);
  cairo_curve_to(C, x - 0.55 * s, y - 0.05 * s, x - 0.4 * s, y - 0.55 * s, x, y - 0.25 * s);
  cairo_curve_to(C, x + 0.4 * s, y - 0.55 * s, x + 0.55 * s, y - 0.05 * s, x, y + 0.35 * s);
  cairo_close_path(C);
}
void heart(double x, double y, double s, unsigned c = 0xF0334A) {
  heartPath(x, y, s);
  rgb(c);
  cairo_fill_preserve(C);
  rgb(0xA8152A);
  // The outline grows with the heart: 0.03 at a size of 0.8, about 0.011 at 0.3.
  cairo_set_line_width(C, 0.03 * s / 0.8);
  cairo_stroke(C);
  fille(x - 0.17 * s, y - 0.2 * s, 0.08 * s, 0.05 * s, 0xFFFFFF, -0.6, 0.6);
}
void openMouth(double y, double w, double h) {
  cairo_new_path(C);
  cairo_move_to(C, 0.5 - w, y);
  // A curve whose two control points lie at the same depth reaches three quarters of it, so 1.3 h
  // gives a mouth about 0.98 h deep: close to the h asked for.
  cairo_curve_to(C, 0.5 - w, y + h * 1.3, 0.5 + w, y + h * 1.3, 0.5 + w, y);
  cairo_close_path(C);
  rgb(MOUTH);
  cairo_fill_preserve(C);
  stroke(INK, 0.035);
}
void hand(double x, double y, double s, double rot = 0) {
  cairo_save(C);
  cairo_translate(C, x, y);
  cairo_rotate(C, rot);
  cairo_scale(C, s, s);
  cairo_new_path(C);
  rrect(-0.5, -0.5, 1.0, 1.0, 0.35);
  rgb(SKIN);
  cairo_fill_preserve(C);
  // The path outlives the restore while the scale does not, so the outline is 0.03 wide for a hand
  // of any size.
  cairo_restore(C);
  stroke(SKINLINE, 0.03);
}

// A face's index becomes the number in its file name, so inserting or removing one shifts all
// those after it. The functions read C when called, and each starts with a fresh context and no
// path.
std::vector<std::function<void()>> faces = {
    /*0 微笑*/ [] {
      face();
      dotEyes();
      smile();
    },
    /*1 大笑*/
    [] {
      face();
      happyEyes(0.42);
      openMouth(0.58, 0.22, 0.2);
      blush(0.5);
    },
    /*2 害羞*/
    [] {
      face();
      dotEyes(0.44, 0.045);
      smile(0.6, 0.1);
      blush(1);
      // The three slanting strokes lie across the blush and must follow it.
      for (double x : {0.2, 0.25, 0.3}) line(x, 0.64, x + 0.04, 0.57, 0xE0405A, 0.02);
      for (double x : {0.7, 0.75, 0.8}) line(x, 0.64, x + 0.04, 0.57, 0xE0405A, 0.02);
    },
    /*3 哭泣*/
    [] {
      face();
      closedEyes(0.47);
      frown(0.86, 0.16);
      cairo_new_path(C);
      // Streams of tears from the eyes down, drawn after the lids to run over them and slightly
      // see-through. The radius is half the width, for round ends. The narrow frown, about 0.37 to
      // 0.63 across, just fits between them.
      rrect(0.3, 0.47, 0.07, 0.38, 0.035);
      rgb(TEAR, 0.9);
      cairo_fill(C);
      cairo_new_path(C);
      rrect(0.63, 0.47, 0.07, 0.38, 0.035);
      rgb(TEAR, 0.9);
      cairo_fill(C);
    },
    /*4 生气*/
    [] {
      face(0xFF9A6A, 0xE8452C);
      // The brows fall towards the middle, 0.30 to 0.38, which makes the look angry; the sad faces
      // have them rise.
      line(0.24, 0.3, 0.42, 0.38, INK, 0.05);
      line(0.76, 0.3, 0.58, 0.38, INK, 0.05);
      dotEyes(0.45);
      frown(0.88, 0.2);
      line(0.78, 0.14, 0.86, 0.22, 0xC81E1E, 0.03);
      line(0.86, 0.14, 0.78, 0.22, 0xC81E1E, 0.03);
    },
    /*5 惊讶*/
    [] {
      face();
      // White, ring and pupil lie on top of each other, so their order matters.
      fillc(0.35, 0.42, 0.075, 0xFFFFFF);
      fillc(0.65, 0.42, 0.075, 0xFFFFFF);
      arc(0.35, 0.42, 0.075, 0, 360, INK, 0.03);
      arc(0.65, 0.42, 0.075, 0, 360, INK, 0.03);
      fillc(0.35, 0.42, 0.035, INK);
      fillc(0.65, 0.42, 0.035, INK);
      fille(0.5, 0.7, 0.08, 0.1, MOUTH);
      cairo_new_path(C);
      // The fill used up the path, so the same ellipse is added again for its outline.
      ellipse(0.5, 0.7, 0.08, 0.1);
      stroke(INK, 0.035);
      line(0.27, 0.28, 0.41, 0.26, INK, 0.035);
      line(0.59, 0.26, 0.73, 0.28, INK, 0.035);
    },
    /*6 可爱*/
    [] {
      face();
      fillc(0.35, 0.45, 0.085, INK);
      fillc(0.65, 0.45, 0.085, INK);
      // The glints are shifted to the same side in both eyes, not mirrored, as from one light.
      fillc(0.325, 0.42, 0.03, 0xFFFFFF);
      fillc(0.625, 0.42, 0.03, 0xFFFFFF);
      fillc(0.37, 0.48, 0.015, 0xFFFFFF);
      fillc(0.67, 0.48, 0.015, 0xFFFFFF);
      blush(1);
      // Two small sagging arcs that meet near 0.5 make one mouth with a peak in the middle.
      arc(0.46, 0.62, 0.045, 20, 160, INK, 0.035);
      arc(0.54, 0.62, 0.045, 20, 160, INK, 0.035);
    },
    /*7 得意*/
    [] {
      face();
      line(0.27, 0.44, 0.43, 0.44, INK, 0.05);
      line(0.57, 0.44, 0.73, 0.44, INK, 0.05);
      line(0.26, 0.33, 0.42, 0.36, INK, 0.035);
      line(0.58, 0.36, 0.74, 0.33, INK, 0.035);
      cairo_new_path(C);
      cairo_move_to(C, 0.34, 0.66);
      // The right end is higher than the left, 0.58 against 0.66, for a lopsided smile.
      cairo_curve_to(C, 0.45, 0.72, 0.6, 0.7, 0.7, 0.58);
      stroke(INK, 0.05);
    },
    /*8 疑问*/
    [] {
      face();
      dotEyes(0.45);
      line(0.38, 0.7, 0.6, 0.68, INK, 0.05);
      questionMark(0.8, 0.04, 0.34, 0x2C6FD8);
    },
    /*9 晕*/
    [] {
      face(0xE9F07A, 0xB9D23A);
      for (double cx : {0.35, 0.65}) {
        cairo_new_path(C);
        // A spiral of two turns in 40 straight steps: the radius grows from 0.012 to 0.082 and is
        // 0.047 after the first turn, at i = 20.
        for (int i = 0; i <= 40; ++i) {
          double t = i / 40.0 * 4 * PI, r = 0.012 + 0.07 * i / 40.0;
          double x = cx + r * std::cos(t), y = 0.44 + r * std::sin(t);
          if (i == 0)
            cairo_move_to(C, x, y);
          else
            cairo_line_to(C, x, y);
        }
        stroke(INK, 0.03);
      }
      cairo_new_path(C);
      cairo_move_to(C, 0.33, 0.7);
      // Odd points go up to 0.66 and even ones down to 0.72, ending at x = 0.67: a wavy mouth
      // centred on 0.5.
      for (int i = 1; i <= 4; ++i) cairo_line_to(C, 0.33 + i * 0.085, i % 2 ? 0.66 : 0.72);
      stroke(INK, 0.04);
    },
    /*10 再见*/
    [] {
      face();
      happyEyes();
      smile(0.58, 0.15);
      hand(0.84, 0.3, 0.24, 0.3);
      // Both arcs are centred on the hand and pass over its top, the outer one wider, to show it
      // waving.
      arc(0.84, 0.3, 0.2, 250, 290, 0x2C6FD8, 0.03);
      arc(0.84, 0.3, 0.26, 240, 300, 0x2C6FD8, 0.03);
    },
    /*11 鼓掌*/
    [] {
      hand(0.38, 0.56, 0.42, -0.35);
      hand(0.62, 0.56, 0.42, 0.35);
      line(0.5, 0.08, 0.5, 0.2, 0xF5A000, 0.045);
      line(0.24, 0.14, 0.32, 0.24, 0xF5A000, 0.045);
      line(0.76, 0.14, 0.68, 0.24, 0xF5A000, 0.045);
    },
    /*12 爱心*/ [] { heart(0.5, 0.52, 0.95); },
    /*13 心碎*/
    [] {
      cairo_save(C);
      cairo_translate(C, -0.05, 0.02);
      cairo_rotate(C, -0.1);
      heartPath(0.5, 0.52, 0.9);
      cairo_new_path(C);
      heartPath(0.5, 0.52, 0.9);
      cairo_restore(C);
      // Draws the whole heart twice, each time through a clip that keeps one side of the crack.
      // The left part moves 0.04 to the left, the right one as far to the right and 0.02 down,
      // which opens the gap.
      for (int side = 0; side < 2; ++side) {
        cairo_save(C);
        cairo_translate(C, side ? 0.04 : -0.04, side ? 0.02 : 0);
        cairo_new_path(C);
        cairo_move_to(C, 0.5, 0.28);
        cairo_line_to(C, 0.44, 0.42);
        cairo_line_to(C, 0.55, 0.52);
        cairo_line_to(C, 0.46, 0.66);
        cairo_line_to(C, 0.5, 0.84);
        // Both halves share the jagged edge above; side only chooses which border of the picture
        // the clip runs out to.
        cairo_line_to(C, side ? 1.0 : 0.0, 0.84);
        cairo_line_to(C, side ? 1.0 : 0.0, 0.1);
        cairo_line_to(C, 0.5, 0.1);
        cairo_close_path(C);
        cairo_clip(C);
        heart(0.5, 0.52, 0.9, 0xC8283C);
        // Clips can only shrink, so the first half's must be undone here or nothing of the second
        // would show.
        cairo_restore(C);
      }
    },
    /*14 玫瑰*/
    [] {
      // Stem and leaves come first, so that the flower covers the top of the stem.
      cairo_new_path(C);
      cairo_move_to(C, 0.5, 0.55);
      cairo_curve_to(C, 0.52, 0.7, 0.46, 0.82, 0.5, 0.96);
      stroke(0x2E9A3A, 0.05);
      fille(0.64, 0.76, 0.1, 0.05, 0x3DB04A, -0.5);
      fille(0.37, 0.7, 0.09, 0.045, 0x3DB04A, 0.5);
      fillc(0.5, 0.36, 0.22, 0xE0203A);
      arc(0.5, 0.36, 0.22, 0, 360, 0x9A1028, 0.03);
      // Angles may pass 360: this sweeps 290 degrees, from the left over the top and the right to
      // just beyond the bottom.
      arc(0.5, 0.38, 0.12, 180, 470, 0x9A1028, 0.03);
      arc(0.5, 0.36, 0.06, 0, 280, 0x9A1028, 0.03);
    },
    /*15 太阳*/
    [] {
      for (int i = 0; i < 12; ++i) {
        double a = i * PI / 6;
        // Twelve rays, 30 degrees apart. Their round caps reach in to 0.27 from the centre, just
        // under the disc's outline, and out to 0.48, still within the picture.
        line(0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0.5 + 0.45 * std::cos(a),
             0.5 + 0.45 * std::sin(a), 0xFF8C00, 0.06);
      }
      fillc(0.5, 0.5, 0.26, 0xFFB400);
      arc(0.5, 0.5, 0.26, 0, 360, 0xE07000, 0.03);
      fillc(0.42, 0.42, 0.07, 0xFFE080);
    },
    /*16 月亮*/
    [] {
      cairo_new_path(C);
      circle(0.47, 0.5, 0.38);
      circle(0.66, 0.38, 0.32);
      cairo_set_fill_rule(C, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_save(C);
      cairo_new_path(C);
      circle(0.47, 0.5, 0.38);
      cairo_clip(C);
      cairo_new_path(C);
      // The crescent is the disc of the clip less a second circle. That circle lies wholly inside
      // the rectangle, so the even-odd rule counts its area twice and leaves it unpainted.
      cairo_rectangle(C, 0, 0, 1, 1);
      circle(0.66, 0.38, 0.32);
      rgb(0xFFD23A);
      cairo_fill(C);
      cairo_restore(C);
      // The rule was set before the save, so the restore has not reset it. The restore did lift
      // the clip, without which the two stars outside the disc would not show.
      cairo_set_fill_rule(C, CAIRO_FILL_RULE_WINDING);
      fillc(0.8, 0.78, 0.035, 0xFFD23A);
      fillc(0.88, 0.62, 0.025, 0xFFD23A);
    },
    /*17 蛋糕*/
    [] {
      cairo_new_path(C);
      rrect(0.14, 0.56, 0.72, 0.34, 0.06);
      rgb(0xF7A8C0);
      cairo_fill(C);
      cairo_new_path(C);
      // The upper tier reaches down to 0.60, past the lower one's top at 0.56, so no gap shows
      // between them.
      rrect(0.24, 0.36, 0.52, 0.24, 0.05);
      rgb(0xFFD6E2);
      cairo_fill(C);
      line(0.16, 0.7, 0.84, 0.7, 0xFFFFFF, 0.04);
      line(0.26, 0.48, 0.74, 0.48, 0xE8557C, 0.03);
      cairo_new_path(C);
      cairo_rectangle(C, 0.475, 0.18, 0.05, 0.18);
      rgb(0x4FA8F0);
      cairo_fill(C);
      fille(0.5, 0.13, 0.04, 0.065, 0xFF9A00);
      fille(0.5, 0.14, 0.018, 0.035, 0xFFE35A);
    },
    /*18 礼物*/
    [] {
      cairo_new_path(C);
      cairo_rectangle(C, 0.16, 0.42, 0.68, 0.48);
      rgb(0xE8303E);
      cairo_fill(C);
      cairo_new_path(C);
      // The lid is wider than the box and overlaps it by 0.04; the ribbon comes later, to run over
      // both.
      cairo_rectangle(C, 0.12, 0.32, 0.76, 0.14);
      rgb(0xF04652);
      cairo_fill(C);
      cairo_new_path(C);
      cairo_rectangle(C, 0.45, 0.32, 0.1, 0.58);
      rgb(0xFFD23A);
      cairo_fill(C);
      fille(0.38, 0.24, 0.12, 0.07, 0xFFD23A, 0.4);
      fille(0.62, 0.24, 0.12, 0.07, 0xFFD23A, -0.4);
      fillc(0.5, 0.29, 0.05, 0xF5B000);
    },
    /*19 咖啡*/
    [] {
      // The right half of a ring: a broad white band, then a thin grey line along its middle. The
      // cup is painted afterwards.
      arc(0.74, 0.6, 0.1, -90, 90, 0xFFFFFF, 0.06);
      arc(0.74, 0.6, 0.1, -90, 90, 0x8A8A8A, 0.02);
      cairo_new_path(C);
      cairo_move_to(C, 0.18, 0.42);
      cairo_line_to(C, 0.74, 0.42);
      cairo_line_to(C, 0.68, 0.86);
      cairo_line_to(C, 0.24, 0.86);
      cairo_close_path(C);
      rgb(0xFFFFFF);
      cairo_fill_preserve(C);
      stroke(0x8A8A8A, 0.025);
      fille(0.46, 0.44, 0.26, 0.05, 0x7A4A22);
      fille(0.46, 0.9, 0.34, 0.05, 0xD8D8D8);
      for (double x : {0.36, 0.5}) {
        cairo_new_path(C);
        cairo_move_to(C, x, 0.34);
        // The control points lie on opposite sides of x, which bends the steam into an S.
        cairo_curve_to(C, x - 0.06, 0.26, x + 0.06, 0.2, x, 0.1);
        stroke(0xB0B0B0, 0.035);
      }
    },
    /*20 啤酒*/
    [] {
      cairo_new_path(C);
      // The handle starts at 0.6, inside the mug's right side at 0.64, and is drawn first so that
      // the mug hides its inner edge.
      rrect(0.6, 0.44, 0.2, 0.3, 0.08);
      stroke(0xD89A10, 0.06);
      cairo_new_path(C);
      rrect(0.2, 0.3, 0.44, 0.6, 0.05);
      rgb(0xFFC21A);
      cairo_fill_preserve(C);
      stroke(0xD89A10, 0.03);
      for (double x : {0.32, 0.42, 0.52}) line(x, 0.46, x, 0.8, 0xFFE07A, 0.03);
      // The foam goes on last to hide the straight rim at 0.3.
      fillc(0.27, 0.28, 0.09, 0xFFFFFF);
      fillc(0.42, 0.24, 0.11, 0xFFFFFF);
      fillc(0.57, 0.28, 0.09, 0xFFFFFF);
    },
    /*21 握手*/
    [] {
      hand(0.36, 0.52, 0.38, -0.5);
      hand(0.64, 0.52, 0.38, 0.5);
      cairo_new_path(C);
      cairo_rectangle(C, 0.0, 0.5, 0.14, 0.22);
      rgb(0x3A7BD5);
      cairo_fill(C);
      cairo_new_path(C);
      cairo_rectangle(C, 0.86, 0.5, 0.14, 0.22);
      rgb(0x8A5AD0);
      cairo_fill(C);
      // Short lines where the two hands overlap stand for the fingers.
      for (double y : {0.44, 0.52, 0.6}) line(0.44, y, 0.56, y + 0.02, SKINLINE, 0.025);
    },
    /*22 胜利*/
    [] {
      for (double r : {-0.3, 0.3}) {
        cairo_save(C);
        cairo_translate(C, 0.5, 0.62);
        // Both fingers turn about the same point, 0.3 radians to either side. Their lower ends
        // fall inside the palm, which is painted after them and hides the join.
        cairo_rotate(C, r);
        cairo_new_path(C);
        rrect(-0.06, -0.52, 0.12, 0.5, 0.06);
        cairo_restore(C);
        rgb(SKIN);
        cairo_fill_preserve(C);
        stroke(SKINLINE, 0.03);
      }
      cairo_new_path(C);
      rrect(0.3, 0.52, 0.4, 0.38, 0.14);
      rgb(SKIN);
      cairo_fill_preserve(C);
      stroke(SKINLINE, 0.03);
      arc(0.5, 0.62, 0.1, 200, 340, SKINLINE, 0.025);
    },
    /*23 强*/
    [] {
      cairo_new_path(C);
      rrect(0.36, 0.1, 0.16, 0.42, 0.08);
      rgb(SKIN);
      cairo_fill_preserve(C);
      stroke(SKINLINE, 0.03);
      cairo_new_path(C);
      // The fist starts at 0.42, above the thumb's lower end at 0.52, and covers it.
      rrect(0.26, 0.42, 0.48, 0.46, 0.12);
      rgb(SKIN);
      cairo_fill_preserve(C);
      stroke(SKINLINE, 0.03);
      for (double y : {0.54, 0.66, 0.78}) line(0.5, y, 0.72, y, SKINLINE, 0.025);
      cairo_new_path(C);
      cairo_rectangle(C, 0.12, 0.46, 0.14, 0.4);
      rgb(0x3A7BD5);
      cairo_fill(C);
    },
    /*24 弱*/
    [] {
      cairo_save(C);
      // Turns the picture upside down: y becomes 1 - y, so the thumb's top at 0.1 lands at 0.9.
      // The shapes repeat those of face 23 with a grey cuff, so a change to one belongs in the
      // other too. Stroke widths keep their size.
      cairo_translate(C, 0, 1);
      cairo_scale(C, 1, -1);
      cairo_new_path(C);
      rrect(0.36, 0.1, 0.16, 0.42, 0.08);
      rgb(SKIN);
      cairo_fill_preserve(C);
      stroke(SKINLINE, 0.03);
      cairo_new_path(C);
      rrect(0.26, 0.42, 0.48, 0.46, 0.12);
      rgb(SKIN);
      cairo_fill_preserve(C);
      stroke(SKINLINE, 0.03);
      for (double y : {0.54, 0.66, 0.78}) line(0.5, y, 0.72, y, SKINLINE, 0.025);
      cairo_new_path(C);
      cairo_rectangle(C, 0.12, 0.46, 0.14, 0.4);
      rgb(0x8A8A8A);
      cairo_fill(C);
      cairo_restore(C);
    },
    /*25 拥抱*/
    [] {
      face();
      happyEyes(0.4);
      smile(0.5, 0.14);
      blush(0.6);
      hand(0.2, 0.78, 0.2, 0.4);
      hand(0.8, 0.78, 0.2, -0.4);
      heart(0.5, 0.82, 0.3);
    },
    /*26 亲亲*/
    [] {
      face();
      closedEyes(0.44);
      blush(0.8);
      cairo_new_path(C);
      cairo_move_to(C, 0.44, 0.62);
      // Two bulges to the right that meet at (0.48, 0.7) form the pursed lips.
      cairo_curve_to(C, 0.54, 0.6, 0.56, 0.68, 0.48, 0.7);
      cairo_curve_to(C, 0.56, 0.72, 0.54, 0.8, 0.44, 0.78);
      stroke(INK, 0.04);
      heart(0.78, 0.66, 0.3);
    },
    /*27 偷笑*/
    [] {
      face();
      happyEyes(0.42);
      blush(0.6);
      // No mouth is drawn: the hand lies where it would be, with lines for the fingers.
      hand(0.56, 0.7, 0.26, 0.2);
      for (double x : {0.48, 0.56, 0.64}) line(x, 0.6, x + 0.02, 0.8, SKINLINE, 0.02);
    },
    /*28 流汗*/
    [] {
      face();
      dotEyes(0.45);
      line(0.38, 0.68, 0.62, 0.68, INK, 0.05);
      line(0.26, 0.36, 0.42, 0.38, INK, 0.035);
      line(0.58, 0.38, 0.74, 0.36, INK, 0.035);
      drop(0.82, 0.3, 0.12);
    },
    /*29 困*/
    [] {
      face();
      line(0.27, 0.46, 0.43, 0.46, INK, 0.045);
      line(0.57, 0.46, 0.73, 0.46, INK, 0.045);
      fille(0.5, 0.68, 0.05, 0.06, MOUTH);
      letterZ(0.62, 0.18, 0.1, 0x2C6FD8);
      // The second letter is larger and higher, so the two seem to rise from the sleeper.
      letterZ(0.76, 0.04, 0.15, 0x2C6FD8);
    },
    /*30 酷*/
    [] {
      face();
      cairo_new_path(C);
      // Both lenses go into one path and one fill, which works because rrect starts a sub-path of
      // its own.
      rrect(0.18, 0.34, 0.28, 0.17, 0.06);
      rrect(0.54, 0.34, 0.28, 0.17, 0.06);
      rgb(0x1E1E24);
      cairo_fill(C);
      line(0.44, 0.38, 0.56, 0.38, 0x1E1E24, 0.04);
      line(0.14, 0.36, 0.2, 0.36, 0x1E1E24, 0.03);
      line(0.8, 0.36, 0.86, 0.36, 0x1E1E24, 0.03);
      fille(0.27, 0.39, 0.05, 0.025, 0xFFFFFF, -0.4, 0.6);
      fille(0.63, 0.39, 0.05, 0.025, 0xFFFFFF, -0.4, 0.6);
      cairo_new_path(C);
      cairo_move_to(C, 0.36, 0.66);
      cairo_curve_to(C, 0.46, 0.74, 0.58, 0.72, 0.66, 0.64);
      stroke(INK, 0.05);
    },
    /*31 调皮*/
    [] {
      face();
      fillc(0.35, 0.43, 0.055, INK);
      line(0.57, 0.44, 0.73, 0.42, INK, 0.05);
      smile(0.54, 0.2);
      cairo_new_path(C);
      // The tongue is painted over the smile and hides its line from 0.48 to 0.64.
      rrect(0.48, 0.66, 0.16, 0.2, 0.08);
      rgb(0xFF6F86);
      cairo_fill_preserve(C);
      stroke(0xC8405A, 0.025);
      line(0.56, 0.7, 0.56, 0.8, 0xC8405A, 0.02);
    },
    /*32 尴尬*/
    [] {
      face();
      dotEyes(0.45, 0.045);
      cairo_new_path(C);
      cairo_move_to(C, 0.34, 0.7);
      cairo_line_to(C, 0.42, 0.66);
      cairo_line_to(C, 0.5, 0.7);
      cairo_line_to(C, 0.58, 0.66);
      cairo_line_to(C, 0.66, 0.7);
      stroke(INK, 0.04);
      blush(0.9);
      drop(0.2, 0.24, 0.1);
    },
    /*33 委屈*/
    [] {
      face();
      // These brows rise towards the middle, the reverse of the angry face.
      line(0.26, 0.34, 0.42, 0.3, INK, 0.035);
      line(0.58, 0.3, 0.74, 0.34, INK, 0.035);
      fillc(0.35, 0.45, 0.07, INK);
      fillc(0.65, 0.45, 0.07, INK);
      fillc(0.33, 0.43, 0.025, 0xFFFFFF);
      fillc(0.63, 0.43, 0.025, 0xFFFFFF);
      cairo_new_path(C);
      cairo_move_to(C, 0.38, 0.74);
      cairo_curve_to(C, 0.44, 0.66, 0.56, 0.66, 0.62, 0.74);
      stroke(INK, 0.045);
      drop(0.7, 0.6, 0.08);
    },
    /*34 鄙视*/
    [] {
      face();
      line(0.25, 0.42, 0.43, 0.42, INK, 0.04);
      line(0.57, 0.42, 0.75, 0.42, INK, 0.04);
      // Both pupils hang just under the lids and 0.05 right of their middles, for a sidelong look.
      fillc(0.39, 0.455, 0.04, INK);
      fillc(0.71, 0.455, 0.04, INK);
      line(0.26, 0.32, 0.42, 0.3, INK, 0.035);
      cairo_new_path(C);
      cairo_move_to(C, 0.4, 0.7);
      cairo_curve_to(C, 0.5, 0.66, 0.58, 0.66, 0.66, 0.72);
      stroke(INK, 0.045);
    },
    /*35 加油*/
    [] {
      face();
      cairo_new_path(C);
      // At this height the head is narrower than the band, which therefore sticks out at both
      // sides.
      cairo_rectangle(C, 0.1, 0.24, 0.8, 0.1);
      rgb(0xE8303E);
      cairo_fill(C);
      fillc(0.5, 0.29, 0.045, 0xFFFFFF);
      line(0.26, 0.4, 0.42, 0.45, INK, 0.04);
      line(0.74, 0.4, 0.58, 0.45, INK, 0.04);
      dotEyes(0.5, 0.045);
      openMouth(0.64, 0.14, 0.12);
    },
    /*36 奋斗*/
    [] {
      face(0xFFD04A, 0xF0901F);
      line(0.24, 0.34, 0.42, 0.42, INK, 0.045);
      line(0.76, 0.34, 0.58, 0.42, INK, 0.045);
      dotEyes(0.48, 0.05);
      cairo_new_path(C);
      rrect(0.34, 0.62, 0.32, 0.14, 0.04);
      rgb(0xFFFFFF);
      cairo_fill_preserve(C);
      stroke(INK, 0.035);
      // One line across and three down divide the white box into clenched teeth.
      line(0.34, 0.69, 0.66, 0.69, INK, 0.02);
      for (double x : {0.42, 0.5, 0.58}) line(x, 0.62, x, 0.76, INK, 0.02);
      drop(0.84, 0.36, 0.09);
    },
    /*37 思考*/
    [] {
      face();
      fillc(0.37, 0.4, 0.05, INK);
      fillc(0.67, 0.4, 0.05, INK);
      line(0.4, 0.7, 0.58, 0.67, INK, 0.045);
      hand(0.36, 0.84, 0.2, 0.3);
      // The dots shrink from 0.045 to 0.025 towards the head, like the trail of a thought bubble.
      fillc(0.74, 0.16, 0.035, 0x9A9AA8);
      fillc(0.84, 0.1, 0.045, 0x9A9AA8);
      fillc(0.64, 0.22, 0.025, 0x9A9AA8);
    },
    /*38 难过*/
    [] {
      face(0xF2E27A, 0xD8B83A);
      line(0.26, 0.36, 0.42, 0.32, INK, 0.035);
      line(0.58, 0.32, 0.74, 0.36, INK, 0.035);
      dotEyes(0.45);
      // The large radius makes a wide, shallow frown with its top at 0.9 - 0.2 = 0.7.
      frown(0.9, 0.2);
    },
    /*39 开心*/
    [] {
      face();
      happyEyes(0.44);
      blush(0.9);
      openMouth(0.6, 0.16, 0.12);
    },
};

}  // namespace

// Writes two pictures for each face into the given folder. Exits with 2 for wrong arguments and
// with 1 at the first picture that cannot be written; those made before it stay.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_faces FACES_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (int scale : {1, 2}) {
      int px = 23 * scale;
      // A new image surface is fully transparent, so whatever a face leaves unpainted stays
      // see-through.
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
      C = cairo_create(s);
      // One unit is now the whole picture, so the same face serves both sizes: a stroke of 0.05 is
      // 1.15 pixels wide at 23 and 2.3 at 46.
      cairo_scale(C, px, px);
      faces[i]();
      // The surface lives on without its context and still holds the drawing for the PNG.
      cairo_destroy(C);
      std::string name = dir + "/emotions_" + std::to_string(i) + (scale == 2 ? "@2x" : "") + ".png";
      cairo_status_t written = cairo_surface_write_to_png(s, name.c_str());
      // Released before the status is looked at, so the failing path needs no clean-up of its own.
      cairo_surface_destroy(s);
      if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "generate_faces: %s: %s\n", name.c_str(), cairo_status_to_string(written));
        return 1;
      }
    }
  return 0;
}
