// The client in a desktop window on a virtual X display (Xvfb), used as a person
// would use it: xdotool presses the welcome screen's "登 录", moves the mouse into
// the login screen's fields, types the demo account and presses the login button; a
// screenshot of the window taken from the X server must show the signed-in screen,
// as a full drawing of the key window shows it. Skipped only when Xvfb cannot start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "app/ShotsWalk.h"
#include "app/ZEAppStartup.h"
#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DesktopWindow.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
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
  if (auto root = base::PropertyList::readDictionary(base::Paths::resourcesDir() / "ApiHosts.plist"))
    if (const auto& hosts = root->get("hosts").arrayValue())
      for (const auto& row : *hosts)
        if (const auto& d = row.dictionaryValue())
          options.consumers.push_back(
              {d->get("consumerKey").stringValue(), d->get("consumerSecret").stringValue()});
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

TEST(DesktopWindow, SignsInThroughTheLoginFieldsWithMouseAndKeyboard) {
  Xvfb xvfb;
  std::string why;
  if (!xvfb.start(&why)) GTEST_SKIP() << "no virtual display: " << why;
  ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");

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
        return ui::Renderer::renderToImage(*ui::Application::shared().keyWindow(), kScale);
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
  server.stop();
}

}  // namespace
