// Draws the client's placeholder pictures that are made in code rather than by hand:
// the error strip and its icon, the overlays' result icons, the new-chat button, the
// birthday cake, the group chat avatar, the collected topic's comment box, the plain
// red bar and the coach marks. Each is drawn at the size its screen shows it, in the
// client's colours, and written under its own name. Deterministic: the same pixels
// every run (the text with the fonts the setup script installs).
//
//   generate_pictures RESOURCES_DIR [NAME...]      (no names: every picture)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextMeasurer.h"

namespace {

using gfx::Canvas;
using gfx::Color;
using gfx::Point;
using gfx::Rect;

// The client's palette.
constexpr Color kBarRed = Color::hex(0xC42A24);
constexpr Color kAlertRed = Color::hex(0xD73C32);
constexpr Color kPraiseRed = Color::hex(0xE5533D);
constexpr Color kBeigeLine = Color::hex(0xE2DAD0);
constexpr Color kPaper = Color::hex(0xF7F4F0);
constexpr Color kAvatarLight = Color::hex(0xF5F6F8);
constexpr Color kText = Color::hex(0x555555);
constexpr Color kWhite = Color::white();
constexpr double kPi = std::numbers::pi;

struct Picture {
  const char* name;
  gfx::Size points;
  double scale;
  std::function<void(Canvas&)> draw;
};

double textWidth(const gfx::Font& font, std::string_view text) {
  return gfx::TextMeasurer::current()->width(font, text);
}

double lineHeight(const gfx::Font& font) { return gfx::TextMeasurer::current()->metrics(font).lineHeight; }

void centredText(Canvas& c, std::string_view text, double centreX, double top, const gfx::Font& font,
                 const Color& color) {
  c.drawText(text, {centreX - textWidth(font, text) / 2, top}, font, color);
}

void strokePath(Canvas& c, double width, const Color& color) {
  c.setLineWidth(width);
  c.setLineCap(Canvas::LineCap::Round);
  c.setLineJoin(Canvas::LineJoin::Round);
  c.stroke(color);
}

// ---- The error strip ----

// A warm red band, lighter at the top, with a hairline of light above and a darker
// edge below: white text reads on it over any screen.
void drawNoticeBackground(Canvas& c) {
  double w = c.size().width, h = c.size().height;
  c.save();
  c.clipToRect({0, 0, w, h});
  const Canvas::GradientStop stops[] = {{0, Color::hex(0xDB4C40, 0.96)}, {1, Color::hex(0xB8302A, 0.96)}};
  c.drawLinearGradient({0, 0}, {0, h}, stops);
  c.restore();
  c.fillRect({0, 0, w, 0.5}, Color::white().withAlpha(0.25));
  c.fillRect({0, h - 1, w, 1}, Color::hex(0x8E1F1A, 0.9));
}

// A white warning triangle with the exclamation mark cut out of it.
void drawErrorIcon(Canvas& c) {
  double w = c.size().width, h = c.size().height;
  c.beginPath();
  c.moveTo({w / 2, 1.5});
  c.lineTo({w - 1.5, h - 1.5});
  c.lineTo({1.5, h - 1.5});
  c.closePath();
  c.setLineWidth(2);
  c.setLineJoin(Canvas::LineJoin::Round);
  c.stroke(kWhite);
  c.beginPath();
  c.moveTo({w / 2, 1.5});
  c.lineTo({w - 1.5, h - 1.5});
  c.lineTo({1.5, h - 1.5});
  c.closePath();
  c.fill(kWhite);
  // The mark: a tapering bar and a dot, in the strip's red.
  c.beginPath();
  c.moveTo({w / 2 - 1.6, 7});
  c.lineTo({w / 2 + 1.6, 7});
  c.lineTo({w / 2 + 0.9, 14});
  c.lineTo({w / 2 - 0.9, 14});
  c.closePath();
  c.fill(kAlertRed);
  c.beginPath();
  c.addEllipse({w / 2 - 1.4, 15.4, 2.8, 2.8});
  c.fill(kAlertRed);
}

// ---- Overlay icons (white on the overlay's dark box, 37 points) ----

void ring(Canvas& c) {
  double s = c.size().width;
  c.beginPath();
  c.addEllipse({2, 2, s - 4, s - 4});
  strokePath(c, 2.5, kWhite);
}

void drawSuccessIcon(Canvas& c) {
  ring(c);
  double s = c.size().width;
  c.beginPath();
  c.moveTo({s * 0.28, s * 0.52});
  c.lineTo({s * 0.44, s * 0.67});
  c.lineTo({s * 0.73, s * 0.36});
  strokePath(c, 3.2, kWhite);
}

void drawFailureIcon(Canvas& c) {
  ring(c);
  double s = c.size().width;
  c.beginPath();
  c.moveTo({s * 0.34, s * 0.34});
  c.lineTo({s * 0.66, s * 0.66});
  c.moveTo({s * 0.66, s * 0.34});
  c.lineTo({s * 0.34, s * 0.66});
  strokePath(c, 3.2, kWhite);
}

void heartPath(Canvas& c, double x, double y, double w, double h) {
  c.beginPath();
  c.moveTo({x + w / 2, y + h});
  c.curveTo({x + w * 0.1, y + h * 0.68}, {x - w * 0.02, y + h * 0.35}, {x + w * 0.12, y + h * 0.14});
  c.curveTo({x + w * 0.26, y - h * 0.04}, {x + w * 0.46, y + h * 0.02}, {x + w / 2, y + h * 0.2});
  c.curveTo({x + w * 0.54, y + h * 0.02}, {x + w * 0.74, y - h * 0.04}, {x + w * 0.88, y + h * 0.14});
  c.curveTo({x + w * 1.02, y + h * 0.35}, {x + w * 0.9, y + h * 0.68}, {x + w / 2, y + h});
  c.closePath();
}

// The feed's like colour in a white outline, so that it reads on the dark box.
void drawPraiseIcon(Canvas& c) {
  double s = c.size().width;
  heartPath(c, s * 0.1, s * 0.16, s * 0.8, s * 0.72);
  c.fill(kPraiseRed);
  heartPath(c, s * 0.1, s * 0.16, s * 0.8, s * 0.72);
  c.setLineWidth(2.2);
  c.setLineJoin(Canvas::LineJoin::Round);
  c.stroke(kWhite);
  // A small shine on the left lobe.
  c.beginPath();
  c.arc({s * 0.33, s * 0.36}, s * 0.09, kPi * 1.05, kPi * 1.55);
  strokePath(c, 1.8, kWhite.withAlpha(0.85));
}

// ---- Title bar buttons (white, the size of the other bar icons) ----

// A speech bubble with a plus: start a new chat.
void drawNewChatButton(Canvas& c) {
  const Rect bubble(12, 12.5, 20, 15);
  c.beginPath();
  c.addRoundedRect(bubble, 4);
  strokePath(c, 2, kWhite);
  // The tail, bottom left.
  c.beginPath();
  c.moveTo({16.5, 27.5});
  c.lineTo({15, 32});
  c.lineTo({21.5, 27.5});
  strokePath(c, 2, kWhite);
  c.beginPath();
  c.moveTo({22, 16});
  c.lineTo({22, 24});
  c.moveTo({18, 20});
  c.lineTo({26, 20});
  strokePath(c, 2, kWhite);
}

void drawRedBar(Canvas& c) { c.fillRect({{0, 0}, c.size()}, kBarRed); }

// ---- The birthday cake that rains over the chat tab ----

void drawCake(Canvas& c) {
  double s = c.size().width;  // 40 points of drawing, scaled down on screen
  auto u = [s](double v) { return v * s / 40; };
  // Plate.
  c.beginPath();
  c.addEllipse({u(3), u(33), u(34), u(5)});
  c.fill(Color::hex(0xD9D4CE));
  // Lower tier: sponge with a pink icing band and drips.
  c.beginPath();
  c.addRoundedRect({u(6), u(22), u(28), u(13)}, u(2.5));
  c.fill(Color::hex(0xF6E3C6));
  c.beginPath();
  c.moveTo({u(6), u(24.5)});
  for (int i = 0; i < 7; ++i) {
    double x = u(6 + 4 * i);
    c.quadTo({x + u(2), u(i % 2 ? 28.5 : 27)}, {x + u(4), u(24.5)});
  }
  c.lineTo({u(34), u(22)});
  c.lineTo({u(6), u(22)});
  c.closePath();
  c.fill(Color::hex(0xF08CA0));
  // Upper tier.
  c.beginPath();
  c.addRoundedRect({u(11), u(14), u(18), u(9)}, u(2));
  c.fill(Color::hex(0xFBEFDC));
  c.beginPath();
  c.addRoundedRect({u(11), u(14), u(18), u(3)}, u(1.5));
  c.fill(Color::hex(0xE8667E));
  // Candles with flames.
  for (double x : {14.5, 19.5, 24.5}) {
    c.fillRect({u(x), u(7.5), u(1.6), u(6.5)}, x == 19.5 ? Color::hex(0x6FA8DC) : Color::hex(0xF4C542));
    c.beginPath();
    c.moveTo({u(x + 0.8), u(2.5)});
    c.quadTo({u(x + 2.6), u(5.6)}, {u(x + 0.8), u(6.8)});
    c.quadTo({u(x - 1), u(5.6)}, {u(x + 0.8), u(2.5)});
    c.closePath();
    c.fill(Color::hex(0xFF9A2E));
  }
  // Sprinkles on the lower tier.
  const Color sprinkles[] = {Color::hex(0x6FA8DC), Color::hex(0x8BC34A), kBarRed, Color::hex(0xF4C542)};
  for (int i = 0; i < 6; ++i)
    c.fillRect({u(9 + 4.3 * i), u(i % 2 ? 31 : 30), u(1.6), u(1)}, sprinkles[i % 4]);
}

// ---- Avatars ----

void person(Canvas& c, double cx, double headTop, double headSize, double shoulderWidth, const Color& color) {
  c.beginPath();
  c.addEllipse({cx - headSize / 2, headTop, headSize, headSize});
  c.fill(color);
  double top = headTop + headSize * 1.08;
  c.beginPath();
  c.addEllipse({cx - shoulderWidth / 2, top, shoulderWidth, shoulderWidth * 0.9});
  c.fill(color);
}

// Three people on the ground of the default avatar: a group chat.
void drawGroupAvatar(Canvas& c) {
  double s = c.size().width;
  const Color ground = Color::hex(0xC8CED7);
  c.fillRect({0, 0, s, s}, ground);
  c.save();
  c.clipToRect({0, 0, s, s});
  person(c, s * 0.27, s * 0.27, s * 0.22, s * 0.4, Color::hex(0xE3E7EC));
  person(c, s * 0.73, s * 0.27, s * 0.22, s * 0.4, Color::hex(0xE3E7EC));
  // The front one, with a rim of the ground colour so the three stay apart.
  person(c, s * 0.5, s * 0.36 - 1.5, s * 0.28 + 3, s * 0.52 + 3, ground);
  person(c, s * 0.5, s * 0.36, s * 0.28, s * 0.52, kAvatarLight);
  c.restore();
}

// ---- The collected topic's comment box ----

// A paper box with the card's beige edge, stretched with caps 4 (left) and 20 (top):
// its corners sit inside the caps.
void drawCommentBox(Canvas& c) {
  double w = c.size().width, h = c.size().height;
  c.beginPath();
  c.addRoundedRect({0.5, 0.5, w - 1, h - 1}, 3);
  c.fill(kPaper);
  c.beginPath();
  c.addRoundedRect({0.5, 0.5, w - 1, h - 1}, 3);
  c.setLineWidth(1);
  c.stroke(kBeigeLine);
}

// ---- Coach marks ----

struct Hint {
  const char* title;
  const char* text;
  double bubbleTop;  // where the bubble stands
  double tailX;      // where its tail leaves it, on the side of the target
  Point target;      // what the arrow points at
};

// An arrow from `from` to `to` along a gentle curve, with an open head at `to`.
void curvedArrow(Canvas& c, Point from, Point to) {
  double dx = to.x - from.x, dy = to.y - from.y;
  Point control{from.x + dx * 0.15 - dy * 0.25, from.y + dy * 0.5 + dx * 0.25};
  c.beginPath();
  c.moveTo(from);
  c.quadTo(control, to);
  strokePath(c, 2.5, kWhite);
  double angle = std::atan2(to.y - control.y, to.x - control.x);
  for (double side : {-1.0, 1.0}) {
    double a = angle + kPi + side * 0.55;
    c.beginPath();
    c.moveTo(to);
    c.lineTo({to.x + 14 * std::cos(a), to.y + 14 * std::sin(a)});
    strokePath(c, 2.5, kWhite);
  }
}

// The dimmed screen of the launch hint: a white bubble with a red title and a line
// of text, its tail and an arrow towards what it explains, and how to go on.
void drawHint(Canvas& c, const Hint& hint) {
  double w = c.size().width, h = c.size().height;
  c.fillRect({0, 0, w, h}, Color::black().withAlpha(140.0 / 255));
  const Rect bubble(35, hint.bubbleTop, w - 70, 95);
  bool up = hint.target.y < bubble.y();
  double edge = up ? bubble.y() + 1 : bubble.maxY() - 1;
  Point tip{hint.tailX + (hint.target.x > hint.tailX ? 8 : -8), up ? bubble.y() - 16 : bubble.maxY() + 16};
  c.beginPath();
  c.addRoundedRect(bubble, 12);
  c.fill(kWhite);
  c.beginPath();
  c.moveTo({hint.tailX - 11, edge});
  c.lineTo(tip);
  c.lineTo({hint.tailX + 11, edge});
  c.closePath();
  c.fill(kWhite);
  auto title = gfx::Font::boldSystemFont(19);
  auto text = gfx::Font::systemFont(12.5);
  centredText(c, hint.title, w / 2, bubble.y() + 20, title, kBarRed);
  centredText(c, hint.text, w / 2, bubble.y() + 20 + lineHeight(title) + 12, text, kText);
  curvedArrow(c, {tip.x, tip.y + (up ? -8 : 8)}, hint.target);
  auto more = gfx::Font::systemFont(13);
  centredText(c, "轻触任意处继续", w / 2, h - 44, more, kWhite.withAlpha(0.9));
}

std::vector<Picture> pictures() {
  const gfx::Size screen{320, 480};
  auto hint = [screen](const char* name, Hint h) {
    return Picture{name, screen, 2, [h](Canvas& c) { drawHint(c, h); }};
  };
  return {
      {"home_msg_notice_bg@2x.png", {320, 37}, 2, drawNoticeBackground},
      {"icon_global_error@2x.png", {24, 21}, 2, drawErrorIcon},
      {"prompted_Success@2x.png", {37, 37}, 2, drawSuccessIcon},
      {"prompted_Failure@2x.png", {37, 37}, 2, drawFailureIcon},
      {"prompted_Praise@2x.png", {37, 37}, 2, drawPraiseIcon},
      {"globle_chat_btn_top@2x.png", {44, 44}, 2, drawNewChatButton},
      {"red_bg@2x.png", {10, 44}, 2, drawRedBar},
      {"cake.png", {40, 40}, 1, drawCake},
      {"cake@2x.png", {40, 40}, 2, drawCake},
      {"group_chat_default_avatar@2x.png", {60, 60}, 2, drawGroupAvatar},
      {"class_collectspeak_bg_bottom@2x.png", {9, 26}, 2, drawCommentBox},
      hint("internal_guide_add_friend@2x.png",
           {"添加好友", "搜索帐号，或从通讯录里找到好友", 110, 268, {292, 40}}),
      hint("internal_guide_profile_avatar_frame@2x.png",
           {"换个头像", "轻触头像，拍一张或从相册里选", 230, 80, {55, 150}}),
      hint("internal_guide_lucky@2x.png", {"今日运势", "轻触星座，看看今天的运气如何", 120, 250, {280, 60}}),
      hint("internal_guide_square@2x.png",
           {"去广场逛逛", "向左滑动，热门话题和好玩的都在这里", 180, 262, {300, 360}}),
      hint("internal_guide_photo@2x.png",
           {"拍照发记录", "轻触下方的按钮，拍一张加滤镜的照片", 230, 200, {232, 405}}),
      hint("internal_guide_dynamic@2x.png", {"好友动态", "向下拉，刷新好友们的新鲜事", 80, 160, {175, 270}}),
      hint("internal_guide_dashboard@2x.png",
           {"打开菜单", "向右滑动，消息和好友都在菜单里", 110, 60, {28, 40}}),
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR [NAME...]\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::vector<std::string> wanted(argv + 2, argv + argc);
  int failed = 0, drawn = 0;
  for (const auto& picture : pictures()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), picture.name) == wanted.end()) continue;
    Canvas canvas(picture.points, picture.scale);
    picture.draw(canvas);
    if (auto written = canvas.writePng(dir / picture.name); !written) {
      std::fprintf(stderr, "%s: %s\n", picture.name, written.error().message.c_str());
      ++failed;
    } else {
      ++drawn;
    }
  }
  std::printf("%d pictures drawn\n", drawn);
  return failed ? 1 : 0;
}
