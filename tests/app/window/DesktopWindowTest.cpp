// The client in a desktop window on a virtual X display (Xvfb), used as a person
// would use it: xdotool presses the welcome screen's "登 录", moves the mouse into
// the login screen's fields, types the demo account and presses the login button; a
// screenshot of the window taken from the X server must show the signed-in screen,
// as a full drawing of the key window shows it. A second run follows a signed-in user:
// a drag from a feed picture scrolls the feed, a pull with the mouse brings a post made
// meanwhile and closes its header, the comment bar rests on the bottom edge, the
// composer takes typing without a click, and a minimised and restored window sends
// "starttime" and "endtime" in the usage log. Skipped only when Xvfb cannot start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../core/EngineTestSupport.h"
#include "app/ComposeShots.h"
#include "app/ShotsWalk.h"
#include "app/ZEAppStartup.h"
#include "compose/UGCMenuController.h"
#include "compose/ZAWriteRecordController.h"
#include "compose/ZEMenuAnimationView.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "detail/DynamicFinalInputController.h"
#include "detail/ZACommonFinalController.h"
#include "feed/DynamicViewController.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/QVSidePanelController.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DesktopWindow.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "profile/ZAPhotoDetailView.h"
#include "sandbox/ComposeRoutes.h"
#include "sandbox/HostsTable.h"
#include "sandbox/SandboxServer.h"
#include "support/OutputDir.h"
#include "support/TempDir.h"

// Last: the X headers define names the others use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Seconds = std::chrono::duration<double>;
constexpr const char* kTitle = "tavelo-window-test";
constexpr double kScale = 2;

// A virtual X server on a display number it picks itself (-displayfd).
class Xvfb {
 public:
  bool start(std::string* why) {
    int fds[2];
    if (::pipe(fds) != 0) return fail(why, "no pipe");
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                     "0",    "800x1000x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server ends with this process, even when a time limit kills it mid-test.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execvp("Xvfb", argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return fail(why, "no process for Xvfb");
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return fail(why, "Xvfb did not start (is it installed?)");
    display_ = ":" + number;
    return true;
  }
  // Starts the server and makes it this process's display (an X one, not Wayland).
  bool startAsTheDisplay(std::string* why) {
    if (!start(why)) return false;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  static bool fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  pid_t pid_ = -1;
  std::string display_;
};

// The sandbox signs for the consumer pairs of the bundle's hosts table, as the
// client reads it.
sandbox::SandboxServer::Options sandboxOptions() {
  sandbox::SandboxServer::Options options;
  options.consumers = sandbox::hostsTableConsumers(base::Paths::resourcesDir() / "ApiHosts.plist")
                          .value_or(options.consumers);
  return options;
}

int run(const std::string& command) { return std::system(command.c_str()); }

std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Runs `f` on the main thread (between the window's turns) and answers its result.
template <class F>
auto onMain(F f) -> decltype(f()) {
  auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
  auto result = task->get_future();
  base::RunLoop::main().post([task] { (*task)(); });
  return result.get();
}

// Where a point of the key window lies on the screen, which the desktop window
// shows whole (the shell's window stands below the status bar).
gfx::Point onScreen(gfx::Point p) {
  return onMain([p] {
    ui::Window* key = ui::Application::shared().keyWindow();
    if (!key) return p;
    gfx::Rect frame = key->frame(), bounds = key->bounds();
    return gfx::Point{p.x - bounds.x() + frame.x(), p.y - bounds.y() + frame.y()};
  });
}

bool visibleInWindow(const ui::View& view) {
  for (const ui::View* v = &view; v; v = v->superview())
    if (v->isHidden() || v->alpha() <= 0) return false;
  return view.window() != nullptr;
}

void collect(ui::View& view, std::vector<ui::View*>& out) {
  out.push_back(&view);
  for (const auto& sub : view.subviews()) collect(*sub, out);
}

// Centres (window points) of what a person can see and hit: the text fields top
// to bottom, the welcome screen's "登 录" and the login screen's "登录".
struct LoginTargets {
  std::vector<gfx::Point> fields;
  std::optional<gfx::Point> welcomeButton, loginButton;
};

LoginTargets findTargets() {
  LoginTargets found;
  auto key = ui::Application::shared().keyWindowRef();
  if (!key) return found;
  key->layoutIfNeeded();
  std::vector<ui::View*> all;
  collect(*key, all);
  // Views in the middle of an animation take no touch, so they are not found either.
  auto hittable = [&](ui::View& v, gfx::Point& centre) {
    if (!visibleInWindow(v)) return false;
    gfx::Rect b = v.bounds();
    centre = v.convertPointTo({b.midX(), b.midY()}, nullptr);
    ui::View* hit = key->hitTest(key->convertPointFrom(centre, nullptr));
    return hit && (hit == &v || hit->isDescendantOf(&v));
  };
  std::vector<std::pair<double, gfx::Point>> fields;
  for (ui::View* v : all) {
    gfx::Point centre;
    if (dynamic_cast<ui::TextField*>(v) && hittable(*v, centre)) fields.push_back({centre.y, centre});
    if (auto* b = dynamic_cast<ui::Button*>(v); b && hittable(*v, centre)) {
      if (b->currentTitle() == "登 录") found.welcomeButton = centre;
      if (b->currentTitle() == "登录") found.loginButton = centre;
    }
  }
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& f : fields) found.fields.push_back(f.second);
  return found;
}

bool animating(const ui::View& view) {
  if (view.hasAnimations()) return true;
  for (const auto& sub : view.subviews())
    if (animating(*sub)) return true;
  return false;
}

bool settled() {
  auto key = ui::Application::shared().keyWindowRef();
  return key && !animating(*key) && ui::ImageDownloader::shared().runningCount() == 0 &&
         !ShotsWalk::requestsOut();
}

// Polls `condition` (on the driver thread) until it holds or `seconds` pass.
bool waitFor(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + Seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The window's pixels as the X server has them.
gfx::Image screenshot(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<std::uint32_t> pixels(std::size_t(attributes.width) * attributes.height);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x)
      pixels[std::size_t(y) * attributes.width + x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
  XDestroyImage(image);
  return gfx::Image::fromPixels(attributes.width, attributes.height, std::move(pixels), kScale);
}

double differingShare(const gfx::Image& a, const gfx::Image& b) {
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 1;
  long differ = 0;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x) {
      gfx::Color p = a.colorAt(x, y), q = b.colorAt(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1) ++differ;
    }
  return double(differ) / (double(a.pixelWidth()) * a.pixelHeight());
}

void closeWindow(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XFlush(display);
}

// Left alone the window draws nothing: turns that change no view compose no
// frame, and a change is composed once and reaches the display by itself.
TEST(DesktopWindow, ComposesAFrameOnlyWhenAViewChanged) {
  Xvfb xvfb;
  std::string why;
  if (!xvfb.startAsTheDisplay(&why)) GTEST_SKIP() << "no virtual display: " << why;
  auto opened = ui::DesktopWindow::open({kScale, kTitle});
  ASSERT_TRUE(opened) << opened.error().message;
  auto desktop = std::move(*opened);
  // Below the status bar, as the shell's window stands: the band above it stays black.
  gfx::Rect screen = ui::Screen::main().bounds();
  auto window = ui::View::make<ui::Window>(gfx::Rect(0, 20, screen.width(), screen.height() - 20));
  window->setBackgroundColor(gfx::Color::white());
  auto box = ui::View::make(gfx::Rect(40, 80, 120, 60));
  box->setBackgroundColor(gfx::Color::rgba(0.2, 0.4, 0.8));
  window->addSubview(box);
  window->makeKeyAndVisible();
  // The window runs until `done` holds; a timer looks every few milliseconds (its
  // turns change no view).
  auto runUntil = [&](const std::function<bool()>& done) {
    base::Timer check = base::Timer::every(0.005, [&] {
      if (done()) desktop->stop();
    });
    base::Timer limit = base::Timer::after(30, [&] { desktop->stop(); });
    desktop->run();
    check.cancel();
    limit.cancel();
    return done();
  };
  using Stats = ui::DesktopWindow::Stats;
  ASSERT_TRUE(runUntil([&] { return desktop->stats().composed >= 1 && !desktop->frameWanted(); }));

  Stats before = desktop->stats();
  int posted = 0;
  for (int i = 0; i < 5; ++i) base::RunLoop::main().post([&] { ++posted; });
  ASSERT_TRUE(runUntil([&] { return desktop->stats().turns >= before.turns + 20; }));
  EXPECT_EQ(posted, 5);
  EXPECT_EQ(desktop->stats().composed, before.composed);

  before = desktop->stats();
  base::RunLoop::main().post([&] { box->setCenter({200, 300}); });
  ASSERT_TRUE(runUntil([&] { return desktop->stats().composed > before.composed; }));
  ASSERT_TRUE(runUntil([&] { return desktop->stats().turns >= before.turns + 20; }));
  EXPECT_EQ(desktop->stats().composed, before.composed + 1);
  EXPECT_GT(desktop->stats().presented, before.presented);

  Display* x = XOpenDisplay(xvfb.display().c_str());
  ASSERT_NE(x, nullptr);
  std::string id =
      output(std::string("timeout 10 xdotool search --sync --onlyvisible --name ") + kTitle + " | head -1");
  ASSERT_FALSE(id.empty());
  gfx::Image shot = screenshot(x, std::stoul(id));
  XCloseDisplay(x);
  gfx::Image expected = ui::Renderer::renderScreen({window.get()}, kScale);
  EXPECT_LT(differingShare(shot, expected), 0.001);

  // Taken off the screen (as minimised), the window draws nothing, whatever
  // changes; shown again, it draws what it missed.
  ASSERT_EQ(std::system(("timeout 10 xdotool windowunmap --sync " + id).c_str()), 0);
  ASSERT_TRUE(
      runUntil([] { return ui::Application::shared().state() == ui::Application::State::Background; }));
  before = desktop->stats();
  base::RunLoop::main().post([&] { box->setCenter({100, 200}); });
  ASSERT_TRUE(runUntil([&] { return desktop->stats().turns >= before.turns + 20; }));
  EXPECT_FALSE(desktop->frameWanted());
  EXPECT_EQ(desktop->stats().composed, before.composed);
  EXPECT_EQ(desktop->stats().presented, before.presented);
  ASSERT_EQ(std::system(("timeout 10 xdotool windowmap --sync " + id).c_str()), 0);
  ASSERT_TRUE(
      runUntil([&] { return desktop->stats().composed > before.composed && !desktop->frameWanted(); }));
  EXPECT_GT(desktop->stats().presented, before.presented);
}

// Pixels of the screenshot inside a rectangle of the key window (points) that are
// near a colour.
int pixelsNear(const gfx::Image& shot, const gfx::Rect& inWindow, gfx::Color color) {
  gfx::Point origin = onScreen(inWindow.origin);
  int count = 0;
  for (int y = int(origin.y * kScale); y < int((origin.y + inWindow.height()) * kScale); ++y)
    for (int x = int(origin.x * kScale); x < int((origin.x + inWindow.width()) * kScale); ++x) {
      if (x < 0 || y < 0 || x >= shot.pixelWidth() || y >= shot.pixelHeight()) continue;
      gfx::Color c = shot.colorAt(x, y);
      if (std::abs(c.r - color.r) + std::abs(c.g - color.g) + std::abs(c.b - color.b) < 0.15) ++count;
    }
  return count;
}

// A person edits a field and a text view with the keyboard: typing goes in at a
// caret that arrows, Home and End move and that shows on the screen; Shift
// selects; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the desktop's
// clipboard, from the field into the text view and back.
TEST(DesktopWindow, AFieldAndATextViewTakeACaretItsKeysAndTheClipboard) {
  Xvfb xvfb;
  std::string why;
  if (!xvfb.startAsTheDisplay(&why)) GTEST_SKIP() << "no virtual display: " << why;
  auto opened = ui::DesktopWindow::open({kScale, kTitle});
  ASSERT_TRUE(opened) << opened.error().message;
  auto desktop = std::move(*opened);
  gfx::Rect screen = ui::Screen::main().bounds();
  auto window = ui::View::make<ui::Window>(gfx::Rect(0, 20, screen.width(), screen.height() - 20));
  window->setBackgroundColor(gfx::Color::white());
  auto field = ui::View::make<ui::TextField>(gfx::Rect(20, 40, 280, 31));
  auto view = ui::View::make<ui::TextView>(gfx::Rect(20, 100, 280, 120));
  view->setBackgroundColor(gfx::Color::hex(0xF4F4F4));
  window->addSubview(field);
  window->addSubview(view);
  window->makeKeyAndVisible();

  std::string failure;
  std::atomic<bool> driven{false};
  std::thread driver([&] {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() {
        flag = true;
        base::RunLoop::main().wakeUp();
      }
    } done{driven};
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(xvfb.display().c_str());
    std::string id =
        output(std::string("timeout 10 xdotool search --sync --onlyvisible --name ") + kTitle + " | head -1");
    auto fail = [&](std::string text) {
      failure = std::move(text);
      if (x && !id.empty()) {
        gfx::Image shot = screenshot(x, std::stoul(id));
        (void)shot.writePng(testing_support::outputDir("window") / "editing-failed.png");
      }
      if (x) XCloseDisplay(x);
      desktop->stop();
    };
    if (!x) return fail("the test cannot reach the display");
    if (id.empty()) return fail("the window did not appear");
    auto xdo = [&](const std::string& args) { return run("timeout 10 xdotool " + args) == 0; };
    auto click = [&](const ui::View& target) {
      gfx::Point p = onScreen(onMain([&] {
        gfx::Rect b = target.bounds();
        return target.convertPointTo({b.midX(), b.midY()}, nullptr);
      }));
      return xdo("mousemove --sync --window " + id + " " + std::to_string(int(p.x * kScale)) + " " +
                 std::to_string(int(p.y * kScale)) + " click 1");
    };
    auto keys = [&](const std::string& names) {
      return xdo("windowfocus --sync " + id + " key --delay 30 " + names);
    };
    auto type = [&](const std::string& text) {
      return xdo("windowfocus --sync " + id + " type --delay 30 '" + text + "'");
    };
    // The text and the selection ("text|location+length") once they come to `want`.
    auto state = [](auto& input) {
      return onMain([&] {
        ui::TextRange r = input->selectedRange();
        return input->text() + "|" + std::to_string(r.location) + "+" + std::to_string(r.length);
      });
    };
    auto reaches = [&](auto& input, const std::string& want, const std::string& step) {
      if (waitFor([&] { return state(input) == want; }, 10)) return true;
      fail(step + ": \"" + state(input) + "\" in place of \"" + want + "\"");
      return false;
    };
    auto clipboardHolds = [&](const std::string& want, const std::string& step) {
      if (waitFor([&] { return onMain([] { return ui::Clipboard::text(); }) == want; }, 10)) return true;
      fail(step + ": the clipboard holds \"" + onMain([] { return ui::Clipboard::text(); }) + "\"");
      return false;
    };

    // Typing, then the caret moved by the arrows, Home and End.
    if (!click(*field)) return fail("xdotool failed");
    if (!waitFor([&] { return onMain([&] { return field->isFirstResponder(); }); }, 10))
      return fail("a click did not give the field the keyboard");
    if (!type("hello") || !reaches(field, "hello|5+0", "typing")) return;
    if (!keys("Left Left") || !reaches(field, "hello|3+0", "two arrows left")) return;
    if (!type("X") || !reaches(field, "helXlo|4+0", "typing at the caret")) return;
    if (!keys("Home") || !type("A") || !reaches(field, "AhelXlo|1+0", "Home, then typing")) return;
    if (!keys("End") || !type("Z") || !reaches(field, "AhelXloZ|8+0", "End, then typing")) return;

    // The caret shows on the screen where the insertion point is (it blinks: look
    // until a frame drawn while it shows has reached the display).
    bool caretSeen = waitFor(
        [&] {
          auto caret = onMain([&]() -> std::optional<gfx::Rect> {
            if (!field->isCaretShown()) return std::nullopt;
            desktop->drawFrame();
            return field->convertRectTo(field->caretRect(8), nullptr);
          });
          if (!caret) return false;
          gfx::Image shot = screenshot(x, std::stoul(id));
          return pixelsNear(shot, *caret, gfx::Color::hex(0x426BF2)) > 20;
        },
        10);
    if (!caretSeen) return fail("no caret on the screen at the field's insertion point");

    // Shift selects; the clipboard takes a copy and a cut.
    if (!keys("shift+Home") || !reaches(field, "AhelXloZ|0+8", "Shift+Home")) return;
    if (!keys("ctrl+c") || !clipboardHolds("AhelXloZ", "Ctrl+C")) return;
    if (!keys("ctrl+x") || !reaches(field, "|0+0", "Ctrl+X")) return;

    // The text view: two lines, a paste at the start of the first.
    if (!click(*view)) return fail("xdotool failed");
    if (!waitFor([&] { return onMain([&] { return view->isFirstResponder(); }); }, 10))
      return fail("a click did not give the text view the keyboard");
    if (!type("one") || !keys("Return") || !type("two") || !reaches(view, "one\ntwo|7+0", "typing two lines"))
      return;
    if (!keys("Up Home") || !reaches(view, "one\ntwo|0+0", "Up and Home")) return;
    if (!keys("ctrl+v") || !reaches(view, "AhelXloZone\ntwo|8+0", "Ctrl+V")) return;
    if (!keys("End") || !reaches(view, "AhelXloZone\ntwo|11+0", "End")) return;
    if (!keys("Down End") || !reaches(view, "AhelXloZone\ntwo|15+0", "Down and End")) return;
    if (!keys("ctrl+a ctrl+c") || !clipboardHolds("AhelXloZone\ntwo", "Ctrl+A, Ctrl+C")) return;

    // Back into the field, where the line break comes in as a blank.
    if (!click(*field) || !keys("ctrl+v") || !reaches(field, "AhelXloZone two|15+0", "Ctrl+V into the field"))
      return;
    XCloseDisplay(x);
    desktop->stop();
  });
  desktop->run();
  base::RunLoop::main().runUntil([&] { return driven.load(); }, 60);
  driver.join();
  EXPECT_EQ(failure, "");
  desktop.reset();
  ui::Application::shared().reset();
}

TEST(DesktopWindow, SignsInThroughTheLoginFieldsWithMouseAndKeyboard) {
  Xvfb xvfb;
  std::string why;
  if (!xvfb.startAsTheDisplay(&why)) GTEST_SKIP() << "no virtual display: " << why;

  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  sandbox::SandboxServer server(sandboxOptions());
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(base::Preferences::standard().set("api_host", server.baseUrl()));

  auto opened = ui::DesktopWindow::open({kScale, kTitle});
  ASSERT_TRUE(opened) << opened.error().message;
  auto desktop = std::move(*opened);
  auto shell = ZEAppStartup::launch();
  bool terminated = false;
  base::NotificationCenter::defaultCenter().addObserver(
      &terminated, ui::Application::kWillTerminate, [&](const base::Notification&) { terminated = true; });

  std::string failure;
  std::atomic<bool> driven{false};
  std::thread driver([&] {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() {
        flag = true;
        base::RunLoop::main().wakeUp();
      }
    } done{driven};
    auto fail = [&](std::string text) {
      failure = std::move(text);
      desktop->stop();
    };
    // An X error is a failed check here, never the end of the process.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) return fail("the test cannot reach the display");
    auto giveUp = [&](std::string text) {
      XCloseDisplay(x);
      fail(std::move(text));
    };
    std::string id =
        output(std::string("timeout 10 xdotool search --sync --onlyvisible --name ") + kTitle + " | head -1");
    if (id.empty()) return giveUp("the window did not appear");
    Window window = std::stoul(id);
    // Every xdotool call has its time limit: no window manager answers for it here.
    auto click = [&](gfx::Point p) {
      p = onScreen(p);
      return run("timeout 10 xdotool mousemove --sync --window " + id + " " +
                 std::to_string(int(p.x * kScale)) + " " + std::to_string(int(p.y * kScale)) + " click 1") ==
             0;
    };
    // Typing goes to the window that has the keyboard focus (no window manager gives it).
    auto type = [&](const std::string& text) {
      return run("timeout 10 xdotool windowfocus --sync " + id + " type --delay 2 '" + text + "'") == 0;
    };

    // The welcome screen after the start-up, then its "登 录" opens the login screen.
    LoginTargets targets;
    if (!waitFor([&] { return (targets = onMain(findTargets)).welcomeButton.has_value(); }, 30))
      return giveUp("no \"登 录\" on the welcome screen");
    if (!click(*targets.welcomeButton)) return giveUp("xdotool failed");
    if (!waitFor(
            [&] {
              targets = onMain(findTargets);
              return targets.fields.size() >= 2 && targets.loginButton;
            },
            20))
      return giveUp("the login screen's fields and button did not come");
    // A frame with everything drawn, then the server's copy of it beside a full
    // drawing of the key window.
    auto shoot = [&](const std::string& name, gfx::Image& expected) {
      expected = onMain([&] {
        desktop->drawFrame();
        return ui::Renderer::renderScreen({ui::Application::shared().keyWindow()}, kScale);
      });
      gfx::Image shot = screenshot(x, window);
      (void)shot.writePng(testing_support::outputDir("window") / (name + ".png"));
      (void)expected.writePng(testing_support::outputDir("window") / (name + "-expected.png"));
      return shot;
    };
    gfx::Image loginExpected;
    gfx::Image login = shoot("login-screen", loginExpected);
    if (differingShare(login, loginExpected) > 0.02)
      return giveUp("the window does not show what the key window holds (see login-screen*.png)");
    bool typed = click(targets.fields[0]) && type("demo@tavelo.test") && click(targets.fields[1]) &&
                 type("tavelo123") && click(*targets.loginButton);
    if (!typed) return giveUp("xdotool failed");
    bool in = waitFor([&] { return onMain([] { return ZAConfigs::sharedInstance().logined(); }); }, 30);
    waitFor([&] { return onMain(settled); }, 15);
    gfx::Image expected;
    gfx::Image shot = shoot("signed-in", expected);
    if (!in)
      failure = "the sign-in did not go through";
    else if (differingShare(shot, expected) > 0.02)
      failure = "the window does not show what the key window holds (see signed-in*.png)";
    else if (differingShare(shot, login) < 0.1)
      failure = "the window still shows the login screen";
    // Closing the window ends the application.
    closeWindow(x, window);
    XCloseDisplay(x);
  });
  desktop->run();
  // The driver may still ask the main thread for something after the window closed.
  base::RunLoop::main().runUntil([&] { return driven.load(); }, 60);
  driver.join();
  base::NotificationCenter::defaultCenter().removeObserver(&terminated);
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(terminated);
  ZEAppStartup::shutDown();
  engine_test::settleDataFolderWrites();
  server.stop();
}

// ---- A new user's first minutes: scrolling, pulling to refresh, the comment bar,
// the composer and the window minimised and restored ----

std::shared_ptr<DynamicViewController> feedScreen() {
  auto shell = ZEAppDelegate::sharedInstance();
  auto stack = shell ? shell->mainNavigationController() : nullptr;
  return stack ? std::dynamic_pointer_cast<DynamicViewController>(stack->currentWidget()) : nullptr;
}

ui::PullRefreshHeaderView* headerOf(ui::View& table) {
  for (const auto& v : table.subviews())
    if (auto* header = dynamic_cast<ui::PullRefreshHeaderView*>(v.get())) return header;
  return nullptr;
}

// The middle (window points) of `view` when a touch there lands on it.
std::optional<gfx::Point> hitCentre(ui::View& view) {
  auto key = ui::Application::shared().keyWindowRef();
  if (!key || !visibleInWindow(view)) return std::nullopt;
  gfx::Rect b = view.bounds();
  gfx::Point centre = view.convertPointTo({b.midX(), b.midY()}, nullptr);
  ui::View* hit = key->hitTest(key->convertPointFrom(centre, nullptr));
  if (!hit || !(hit == &view || hit->isDescendantOf(&view))) return std::nullopt;
  return centre;
}

// A feed picture well inside the visible rows.
std::optional<gfx::Point> feedPicture() {
  auto feed = feedScreen();
  if (!feed || !feed->tableView()) return std::nullopt;
  std::vector<ui::View*> all;
  collect(*feed->tableView(), all);
  auto key = ui::Application::shared().keyWindowRef();
  gfx::Rect shown = feed->tableView()->convertRectTo(feed->tableView()->bounds(), nullptr);
  for (ui::View* v : all) {
    if (!dynamic_cast<ZAFeedImageView*>(v) || !visibleInWindow(*v)) continue;
    // The middle of the part on screen, with room above it for a drag upwards.
    gfx::Rect r = v->convertRectTo(v->bounds(), nullptr);
    double top = std::max({r.minY(), shown.minY(), 200.0}), bottom = std::min(r.maxY(), shown.maxY());
    if (bottom - top < 30) continue;
    gfx::Point centre{r.midX(), (top + bottom) / 2};
    ui::View* hit = key->hitTest(key->convertPointFrom(centre, nullptr));
    if (hit && (hit == v || hit->isDescendantOf(v))) return centre;
  }
  return std::nullopt;
}

bool feedHolds(const std::string& text) {
  auto feed = feedScreen();
  if (!feed) return false;
  return feed->feedItems().toJsonString().find(text) != std::string::npos;
}

// Opens a record from the feed, as a row tap does.
bool openRecord() {
  auto feed = feedScreen();
  if (!feed) return false;
  ZEJson list = feed->feedItems();
  for (int i = 0; i < static_cast<int>(list.count()); ++i) {
    ZEJson item = list.getJsonForIndex(i);
    if (feedKindOf(item) != FeedKind::kRecord || item.getStringForKey("ntypename") == "audio") continue;
    feed->selectRow(item.json(), ui::IndexPath::forRow(i, 0));
    return true;
  }
  return false;
}

std::shared_ptr<ZAUICommentInputView> recordBar() {
  auto shell = ZEAppDelegate::sharedInstance();
  auto stack = shell ? shell->mainNavigationController() : nullptr;
  auto page = stack ? std::dynamic_pointer_cast<ZACommonFinalController>(stack->currentWidget()) : nullptr;
  auto input =
      page ? std::dynamic_pointer_cast<DynamicFinalInputController>(page->inputController()) : nullptr;
  return input ? input->bar() : nullptr;
}

bool hasStatAction(sandbox::SandboxServer& server, const std::string& action) {
  for (const auto& e : server.database().statEntries())
    if (e.action == action) return true;
  return false;
}

TEST(DesktopWindow, ANewUserScrollsPullsToRefreshCommentsComposesAndLeavesTheWindow) {
  Xvfb xvfb;
  std::string why;
  if (!xvfb.startAsTheDisplay(&why)) GTEST_SKIP() << "no virtual display: " << why;

  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  sandbox::SandboxServer server(sandboxOptions());
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(base::Preferences::standard().set("api_host", server.baseUrl()));
  // Signed in from an earlier run.
  ZAConfigs::resetSharedInstance();
  auto token = server.database().issueToken(10001);
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, std::string("10001"));
  ZAConfigs::sharedInstance().setIsLoginedForAnimation(true);
  auto friends = server.database().friendsOf(10001);
  ASSERT_FALSE(friends.empty());

  auto opened = ui::DesktopWindow::open({kScale, kTitle});
  ASSERT_TRUE(opened) << opened.error().message;
  auto desktop = std::move(*opened);
  auto shell = ZEAppStartup::launch();

  std::string failure;
  std::atomic<bool> driven{false};
  std::thread driver([&] {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() {
        flag = true;
        base::RunLoop::main().wakeUp();
      }
    } done{driven};
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) {
      failure = "the test cannot reach the display";
      desktop->stop();
      return;
    }
    std::string id =
        output(std::string("timeout 10 xdotool search --sync --onlyvisible --name ") + kTitle + " | head -1");
    auto fail = [&](std::string text) {
      failure = std::move(text);
      if (!id.empty()) {
        gfx::Image shot = screenshot(x, std::stoul(id));
        (void)shot.writePng(testing_support::outputDir("window") / "new-user-failed.png");
        closeWindow(x, std::stoul(id));
      } else {
        desktop->stop();
      }
      XCloseDisplay(x);
    };
    if (id.empty()) return fail("the window did not appear");
    auto pixel = [](gfx::Point p) {
      p = onScreen(p);
      return std::to_string(int(p.x * kScale)) + " " + std::to_string(int(p.y * kScale));
    };
    auto xdo = [&](const std::string& args) { return run("timeout 10 xdotool " + args) == 0; };
    auto click = [&](gfx::Point p) {
      return xdo("mousemove --sync --window " + id + " " + pixel(p) + " click 1");
    };
    // A drag as a hand makes it: many small moves, then a rest before the button is let go.
    auto drag = [&](gfx::Point from, gfx::Point to, int steps, const std::function<void()>& held = {}) {
      bool ok = xdo("mousemove --sync --window " + id + " " + pixel(from) + " mousedown 1");
      for (int i = 1; ok && i <= steps; ++i) {
        gfx::Point p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        ok = xdo("mousemove --sync --window " + id + " " + pixel(p));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (held) held();
      return ok && xdo("mouseup 1");
    };
    auto settledFeed = [&] {
      return onMain([] {
        auto feed = feedScreen();
        return feed && feed->feedItems().count() > 3 && settled();
      });
    };

    // 1. A drag that begins on a feed picture scrolls the feed.
    if (!waitFor(settledFeed, 40)) return fail("the feed did not come");
    auto picture = onMain(feedPicture);
    if (!picture) return fail("no feed picture in the visible rows");
    double before = onMain([] { return feedScreen()->tableView()->contentOffset().y; });
    if (!drag(*picture, {picture->x, picture->y - 120}, 12)) return fail("xdotool failed");
    waitFor([] { return onMain([] { return !feedScreen()->tableView()->isDecelerating(); }); }, 10);
    double after = onMain([] { return feedScreen()->tableView()->contentOffset().y; });
    if (after - before < 60)
      return fail("a drag from a picture moved the feed by " + std::to_string(after - before) + " points");

    // 2. Back at the top, a friend posts meanwhile; a pull with the mouse shows it and
    // the header closes.
    onMain([] {
      feedScreen()->tableView()->setContentOffset({0, 0}, false);
      return true;
    });
    const std::string album = "window-album-37";
    sandbox::PhotoRow photo;
    photo.uid = friends.front().uid;
    photo.albumname = album;
    photo.title = album;
    if (!sandbox::ComposeRoutes::photoPosted(server.database(), photo, 990001))
      return fail("the sandbox took no post");
    {
      auto newest = server.database().feedPage(10001, 0, 0, 1);
      if (newest.empty() || newest.front().json.find(album) == std::string::npos)
        return fail("the post is not the newest of the user's feed at the sandbox");
    }
    if (onMain([&] { return feedHolds(album); })) return fail("the post is on the feed before any refresh");
    std::string whilePulled;
    bool pulled = drag({160, 200}, {160, 460}, 26, [&] {
      whilePulled = onMain([] {
        auto table = feedScreen()->tableView();
        auto* header = headerOf(*table);
        return "pulled to " + std::to_string(table->contentOffset().y) + ", header state " +
               std::to_string(header ? header->state() : -1) + (table->isDragging() ? ", dragging" : "");
      });
    });
    if (!pulled) return fail("xdotool failed");
    bool refreshed = waitFor(
        [&] {
          return onMain([&] {
            auto table = feedScreen()->tableView();
            auto* header = headerOf(*table);
            return feedHolds(album) && header && header->state() == ui::PullRefreshHeaderView::kNormal &&
                   table->contentOffset().y == 0 && settled();
          });
        },
        30);
    if (!refreshed) {
      std::string state = onMain([&] {
        auto table = feedScreen()->tableView();
        auto* header = headerOf(*table);
        return std::string(feedHolds(album) ? "post shown" : "post missing") + ", header state " +
               std::to_string(header ? header->state() : -1) + ", offset " +
               std::to_string(table->contentOffset().y);
      });
      return fail("a pull with the mouse did not bring the new post, or the header stayed open: " + state +
                  "; " + whilePulled);
    }

    // 3. The comment bar of a record rests on the bottom edge while typing: there
    // is no keyboard on the screen to make room for.
    if (!onMain(openRecord)) return fail("no record on the feed");
    if (!waitFor([] { return onMain([] { return recordBar() != nullptr && settled(); }); }, 20))
      return fail("the record's page with its comment bar did not open");
    auto barCentre = onMain([] { return hitCentre(*recordBar()); });
    if (!barCentre || !click(*barCentre)) return fail("the comment bar cannot be clicked");
    bool typing = waitFor(
        [] {
          return onMain([] {
            auto bar = recordBar();
            return bar && bar->state() == ZAUICommentInputView::kTyping && settled();
          });
        },
        10);
    if (!typing) return fail("a click on the comment bar did not start typing");
    double barBottom = onMain([] {
      auto bar = recordBar();
      return bar->convertRectTo(bar->bounds(), nullptr).maxY();
    });
    double windowBottom = onMain([] { return ui::Application::shared().keyWindow()->bounds().maxY(); });
    if (std::abs(barBottom - windowBottom) > 1)
      return fail("the comment bar ends at " + std::to_string(barBottom) + ", not at the window's bottom " +
                  std::to_string(windowBottom));
    onMain([] {
      auto shell = ZEAppDelegate::sharedInstance();
      auto stack = shell->mainNavigationController();
      auto page = std::dynamic_pointer_cast<ZACommonFinalController>(stack->currentWidget());
      if (auto input = std::dynamic_pointer_cast<DynamicFinalInputController>(page->inputController()))
        input->exitInput(false);
      stack->popWidget(page.get(), false);
      return true;
    });
    waitFor([] { return onMain(settled); }, 10);

    // 4. The record composer, opened from the create menu, takes the typing at once.
    auto quill = onMain([]() -> std::optional<gfx::Point> {
      auto menu = UGCMenuController::sharedInstance();
      auto view = menu ? menu->menuAnimationView() : nullptr;
      if (!view || !visibleInWindow(*view)) return std::nullopt;
      gfx::Rect b = view->bounds();
      return view->convertPointTo({b.minX() + 30, b.maxY() - 30}, nullptr);
    });
    if (!quill || !click(*quill)) return fail("the create menu cannot be clicked");
    if (!waitFor(
            [] {
              return onMain([] {
                return UGCMenuController::sharedInstance()->menuAnimationView()->bRespondsUserInterface();
              });
            },
            10))
      return fail("the create menu did not open");
    auto recordIcon = onMain([]() -> std::optional<gfx::Point> {
      auto view = UGCMenuController::sharedInstance()->menuAnimationView();
      auto icon = view->viewWithTag(ZEMenuAnimationView::kRecord);
      if (!icon) return std::nullopt;
      gfx::Rect b = icon->bounds();
      return icon->convertPointTo({b.midX(), b.midY()}, nullptr);
    });
    if (!recordIcon || !click(*recordIcon)) return fail("the record icon cannot be clicked");
    auto composer = [] { return std::dynamic_pointer_cast<ZAWriteRecordController>(presentedOverCentre()); };
    if (!waitFor([&] { return onMain([&] { return composer() != nullptr && settled(); }); }, 10))
      return fail("the record composer did not open");
    if (!xdo("windowfocus --sync " + id + " type --delay 20 'hello tavelo'")) return fail("xdotool failed");
    bool typed = waitFor(
        [&] {
          return onMain([&] {
            auto c = composer();
            return c && c->inputAreaView().text().find("hello tavelo") != std::string::npos;
          });
        },
        10);
    if (!typed) return fail("typing in the just-opened composer reached no text");

    // 5. Minimised and restored: the application goes to the background and comes
    // back, and the usage log carries both times to the server.
    using State = ui::Application::State;
    if (!xdo("windowunmap --sync " + id)) return fail("xdotool failed");
    if (!waitFor([] { return onMain([] { return ui::Application::shared().state() == State::Background; }); },
                 10))
      return fail("a hidden window did not send the application to the background");
    if (!xdo("windowmap --sync " + id)) return fail("xdotool failed");
    if (!waitFor([] { return onMain([] { return ui::Application::shared().state() == State::Active; }); },
                 10))
      return fail("a restored window did not make the application active");
    if (!waitFor([&] { return hasStatAction(server, "starttime") && hasStatAction(server, "endtime"); }, 20))
      return fail("the usage log that reached the server lacks \"starttime\" or \"endtime\"");

    closeWindow(x, std::stoul(id));
    XCloseDisplay(x);
  });
  desktop->run();
  base::RunLoop::main().runUntil([&] { return driven.load(); }, 60);
  driver.join();
  EXPECT_EQ(failure, "");
  ZEAppStartup::shutDown();
  engine_test::settleDataFolderWrites();
  server.stop();
}

// ---- Going back from the keyboard and the mouse ----

int panelState() {
  auto shell = ZEAppDelegate::sharedInstance();
  return shell && shell->qvSidePanelController() ? shell->qvSidePanelController()->state() : -1;
}

std::string topOfMainStack() {
  auto shell = ZEAppDelegate::sharedInstance();
  auto stack = shell ? shell->mainNavigationController() : nullptr;
  auto top = stack ? stack->currentWidget() : nullptr;
  return top ? top->uuid() + "/" + std::to_string(stack->getControllerStackCount()) : "";
}

template <class T>
T* shownInKeyWindow() {
  auto key = ui::Application::shared().keyWindowRef();
  if (!key) return nullptr;
  std::vector<ui::View*> all;
  collect(*key, all);
  for (ui::View* v : all)
    if (auto* found = dynamic_cast<T*>(v); found && visibleInWindow(*v)) return found;
  return nullptr;
}

// A picture viewer over everything: the paging one or the single photo's.
bool viewerShown() {
  return shownInKeyWindow<ZAPictureDetailViewing>() != nullptr ||
         shownInKeyWindow<ZAPhotoDetailView>() != nullptr;
}

// The centre of the menu button in the top screen's title bar, when it has one.
std::optional<gfx::Point> menuButton() {
  auto shell = ZEAppDelegate::sharedInstance();
  auto top = shell->mainNavigationController()->currentWidget();
  auto left = top ? top->navigationItem()->leftBarViewItem() : nullptr;
  if (!left || left->subviews().empty()) return std::nullopt;
  auto* button = dynamic_cast<ui::Button*>(left->subviews().front().get());
  return button ? hitCentre(*button) : std::nullopt;
}

// Escape and the mouse's back button do what the top screen's back or cancel does:
// nothing on the feed, a pop of a pushed page, the picture viewer closed, the
// composer's save sheet cancelled and then the composer closed; the menu buttons
// of the own profile, the message centre and the groups home open the menu, and
// Escape closes it.
TEST(DesktopWindow, EscapeAndTheMouseBackButtonGoBackAsTheTopScreenWould) {
  Xvfb xvfb;
  std::string why;
  if (!xvfb.startAsTheDisplay(&why)) GTEST_SKIP() << "no virtual display: " << why;

  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  sandbox::SandboxServer server(sandboxOptions());
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(base::Preferences::standard().set("api_host", server.baseUrl()));
  ZAConfigs::resetSharedInstance();
  auto token = server.database().issueToken(10001);
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, std::string("10001"));
  ZAConfigs::sharedInstance().setIsLoginedForAnimation(true);

  auto opened = ui::DesktopWindow::open({kScale, kTitle});
  ASSERT_TRUE(opened) << opened.error().message;
  auto desktop = std::move(*opened);
  auto shell = ZEAppStartup::launch();

  std::string failure;
  std::atomic<bool> driven{false};
  std::thread driver([&] {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() {
        flag = true;
        base::RunLoop::main().wakeUp();
      }
    } done{driven};
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) {
      failure = "the test cannot reach the display";
      desktop->stop();
      return;
    }
    std::string id =
        output(std::string("timeout 10 xdotool search --sync --onlyvisible --name ") + kTitle + " | head -1");
    auto fail = [&](std::string text) {
      failure = std::move(text);
      if (!id.empty()) {
        gfx::Image shot = screenshot(x, std::stoul(id));
        (void)shot.writePng(testing_support::outputDir("window") / "going-back-failed.png");
        closeWindow(x, std::stoul(id));
      } else {
        desktop->stop();
      }
      XCloseDisplay(x);
    };
    if (id.empty()) return fail("the window did not appear");
    auto xdo = [&](const std::string& args) { return run("timeout 10 xdotool " + args) == 0; };
    auto pixel = [](gfx::Point p) {
      p = onScreen(p);
      return std::to_string(int(p.x * kScale)) + " " + std::to_string(int(p.y * kScale));
    };
    // A synchronous move to where the pointer already is never ends: such a click
    // goes a pixel beside it.
    std::string pointer;
    auto click = [&](gfx::Point p, int button = 1) {
      std::string at = pixel(p);
      if (at == pointer) at = pixel({p.x + 1 / kScale, p.y});
      pointer = at;
      return xdo("mousemove --sync --window " + id + " " + at + " click " + std::to_string(button));
    };
    auto quiet = [] { return waitFor([] { return onMain(settled); }, 15); };
    // One back request, by Escape or by the mouse's back button (X button 8) over the
    // window; answers whether a screen took it, once the window has handled it.
    auto back = [&](bool mouse = false) -> std::optional<bool> {
      auto before = onMain([&] { return desktop->stats(); });
      bool sent = mouse ? click({160, 300}, 8) : xdo("windowfocus --sync " + id + " key Escape");
      if (!sent ||
          !waitFor(
              [&] { return onMain([&] { return desktop->stats().backRequests; }) > before.backRequests; },
              10))
        return std::nullopt;
      bool taken = onMain([&] { return desktop->stats().backTaken; }) > before.backTaken;
      quiet();
      return taken;
    };
    const std::string feed = std::string(ZEAppDelegate::kFeedUuid) + "/1";

    // 1. The feed is a root: nothing to go back to.
    if (!waitFor(
            [] {
              return onMain(
                  [] { return feedScreen() && feedScreen()->feedItems().count() > 3 && settled(); });
            },
            40))
      return fail("the feed did not come");
    auto taken = back();
    if (!taken) return fail("Escape did not reach the window");
    if (*taken || onMain(topOfMainStack) != feed || onMain(panelState) != QVSidePanelController::kStateCenter)
      return fail("Escape on the feed did something: " + onMain(topOfMainStack));

    // 2. A pushed page goes, by Escape and by the mouse's back button.
    for (bool mouse : {false, true}) {
      if (!onMain(openRecord) ||
          !waitFor([] { return onMain([] { return recordBar() != nullptr && settled(); }); }, 20))
        return fail("the record's page did not open");
      taken = back(mouse);
      if (!taken || !*taken ||
          !waitFor([&] { return onMain(topOfMainStack) == feed && onMain(settled); }, 10))
        return fail(std::string(mouse ? "the mouse's back button" : "Escape") + " left " +
                    onMain(topOfMainStack));
    }

    // 3. The picture viewer over the feed closes.
    auto picture = onMain(feedPicture);
    if (!picture || !click(*picture)) return fail("no feed picture to click");
    if (!waitFor([] { return onMain([] { return viewerShown() && settled(); }); }, 10))
      return fail("a click on a feed picture did not open the viewer");
    taken = back();
    if (!taken || !*taken || !waitFor([] { return onMain([] { return !viewerShown(); }); }, 10))
      return fail("Escape left the picture viewer up");
    if (onMain(topOfMainStack) != feed) return fail("closing the viewer also left the feed");

    // 4. The record composer with text: Escape asks whether to keep it, Escape again
    // cancels that sheet and leaves the composer; emptied, the composer closes.
    auto composer = [] { return std::dynamic_pointer_cast<ZAWriteRecordController>(presentedOverCentre()); };
    onMain([] {
      return ZAWriteRecordController::presentFromControllerTopic(
                 ZEAppDelegate::sharedInstance()->containerControllr(), "#窗口#") != nullptr;
    });
    if (!waitFor([&] { return onMain([&] { return composer() != nullptr && settled(); }); }, 10))
      return fail("the record composer did not open");
    taken = back();
    if (!taken || !*taken || !onMain([] { return shownInKeyWindow<ui::ActionSheet>() != nullptr; }))
      return fail("Escape in a composer with text did not ask whether to keep it");
    taken = back();
    if (!taken || !*taken || onMain([] { return shownInKeyWindow<ui::ActionSheet>() != nullptr; }) ||
        !onMain([&] { return composer() != nullptr; }))
      return fail("Escape did not cancel the save sheet alone");
    onMain([&] {
      composer()->inputAreaView().setText("");
      return true;
    });
    taken = back();
    if (!taken || !*taken ||
        !waitFor([&] { return onMain([&] { return composer() == nullptr && settled(); }); }, 10))
      return fail("Escape did not close the empty composer");

    // 5. The own profile, the message centre and the groups home carry the menu
    // button; it opens the menu, and Escape closes the menu.
    for (const char* screen :
         {"ZAMyProfileViewController", "ZAMessageCenterViewController", "ZATeamHomePageViewController"}) {
      onMain([&] {
        auto data = base::Dictionary::make({{"UNIVIEW_USER_UID", 10001}});
        ZEAppDelegate::sharedInstance()->pushMainWidget(screen, base::Value(data));
        return true;
      });
      std::string wanted = std::string(screen) + "/1";
      if (!waitFor([&] { return onMain(topOfMainStack) == wanted && onMain(settled); }, 20))
        return fail(std::string(screen) + " did not open: " + onMain(topOfMainStack));
      // The notice banner may slide over the bar meanwhile and take a click: then
      // the button is clicked again once it shows.
      bool opened = false;
      for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        std::optional<gfx::Point> button;
        if (!waitFor([&] { return (button = onMain(menuButton)).has_value(); }, 10))
          return fail(std::string(screen) + " shows no menu button");
        if (!click(*button)) return fail("xdotool failed");
        opened = waitFor(
            [] {
              return onMain([] { return panelState() == QVSidePanelController::kStateLeft && settled(); });
            },
            5);
      }
      if (!opened)
        return fail("the menu button of " + std::string(screen) + " did not open the menu (panel state " +
                    std::to_string(onMain(panelState)) + ", settled " + std::to_string(onMain(settled)) +
                    ")");
      taken = back();
      if (!taken || !*taken ||
          !waitFor(
              [] {
                return onMain(
                    [] { return panelState() == QVSidePanelController::kStateCenter && settled(); });
              },
              10))
        return fail("Escape did not close the menu over " + std::string(screen));
    }

    closeWindow(x, std::stoul(id));
    XCloseDisplay(x);
  });
  desktop->run();
  base::RunLoop::main().runUntil([&] { return driven.load(); }, 60);
  driver.join();
  EXPECT_EQ(failure, "");
  ZEAppStartup::shutDown();
  engine_test::settleDataFolderWrites();
  server.stop();
}

}  // namespace
