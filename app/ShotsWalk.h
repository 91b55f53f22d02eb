#pragma once

// `tavelo shots --out DIR`: boots the client with its real start-up, headless,
// against the configured host, and walks a fixed path through the screens that
// exist, writing one PNG per screen (scale 2) and printing each path. Beside the
// pictures, DIR/shots.tsv lists each one with the class of the screen on top:
// "NN-name.png", a tab, the class ("ZADetailViewController"). Nobody
// signed in: the login cover and the account screens are shot; with an account
// given, the walk then types it into the login screen, signs in and goes on with
// the signed-in screens.
//
// The path is the list in ShotsWalk.cpp. A screen joins the walk with one line
// there, for example
//   ShotStep::main("gifts", "ZAGiftViewController"),
//   ShotStep::push("repaste-detail", "ZADetailViewController", detailData()),
//   ShotStep::cover("fortune", "ZEFortuneController"),
//   ShotStep::screen("feed-list", [] { return makeListScreen(...); }),
// A step whose screen id is not registered yet is skipped with a note on standard
// error and takes no picture, so a line may land before its screen does.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"

class ZEAppDelegate;
class ZEJson;
class ShotsWalk;
class Widget;
namespace ui {
class WebView;
class Window;
}  // namespace ui

struct ShotStep {
  enum When { kAlways, kSignedIn, kSignedOut };
  enum Outcome { kShoot, kSkip, kStop };
  // The picture's name ("home-menu-open"); an empty name takes no picture.
  std::string name;
  When when = kAlways;
  // What to do first (nothing when empty).
  std::function<Outcome(ShotsWalk&)> action;
  // What to undo once the picture is taken, or once the step is skipped (nothing
  // when empty): it finds the screen open or not, and leaves the walk as before.
  std::function<void(ShotsWalk&)> after = nullptr;
  // Windows of their own (a splash, a coach mark) drawn over the shell's window
  // in the picture, bottom to top (none when empty).
  std::function<std::vector<std::shared_ptr<ui::Window>>(ShotsWalk&)> above = nullptr;
  // The class the index lists for a picture whose top is no screen of a stack or
  // a presented controller (the shell's splash, a coach mark); empty: the screen
  // on top.
  std::string screenClass = {};

  // Replaces the main screen with the screen registered as `uuid`, as the left
  // menu does (signed in; the centre at rest first).
  static ShotStep main(std::string name, std::string uuid, base::Value data = {});
  // Pushes the screen `uuid` over the current main screen, as a screen opening a
  // detail does (signed in).
  static ShotStep push(std::string name, std::string uuid, base::Value data = {});
  // Opens the screen `uuid` as a square page in the cover panel (signed in).
  static ShotStep cover(std::string name, std::string uuid, base::Value data = {});
  // Chooses a row of the left menu as the user does (signed in).
  static ShotStep menuRow(std::string name, int row);
  // Shakes the device (ui::Shake: the key window's motion and the accelerometer's
  // readings) and lets `seconds` pass for the screen on top to answer (signed in).
  static ShotStep shake(std::string name, double seconds = 4);
  // Pushes the screen that `make` builds (one that is not in the registry) over the
  // current main screen, and pops it again after the picture (signed in). A null
  // screen skips the step.
  static ShotStep screen(std::string name, std::function<std::shared_ptr<Widget>()> make);
};

class ShotsWalk {
 public:
  // The index of the pictures, in the output folder.
  static constexpr const char* kIndexName = "shots.tsv";
  struct Options {
    std::filesystem::path out;
    std::string account;  // signs in when nobody is signed in (empty: no sign-in)
    std::string password;
    std::vector<ShotStep> steps;  // empty: the fixed path of steps()
  };

  explicit ShotsWalk(Options options);

  // Launches, walks and prints each picture's path; 0 when every step went through.
  int run();
  // The pictures written so far.
  const std::vector<std::filesystem::path>& written() const { return written_; }

  // --- For the steps ---
  ZEAppDelegate& shell();
  bool signedIn() const;
  // Signs in with the account of the options, typed into the login screen opened
  // from the welcome screen, as a user does. Without an account nothing happens;
  // false when the sign-in failed.
  bool signIn();
  // Runs the main loop until the animations, coasting lists, downloads and requests
  // in flight have settled (at most `seconds`: room for a slow server's chain of
  // answers). Under a manual clock the clock is stepped instead.
  void settle(double seconds = 20);
  // Lets `seconds` pass: the manual clock is stepped, else the loop runs that long.
  void wait(double seconds);
  // Runs the main loop (or steps a manual clock) until `done`, at most `seconds`;
  // whether `done` holds at the end.
  static bool waitUntil(const std::function<bool()>& done, double seconds = 10);
  // Waits (at most `seconds` for each stage) until the web page is loaded from the
  // network and its finished state drawn; whether it loaded.
  static bool webPageShown(ui::WebView& web, double seconds = 20);
  // Settles, waits (at most 10 s) until no request the user waits for is out, and
  // settles again.
  void settleRequests();
  // Lets the banners on screen go, as each would a few seconds later, and settles.
  void dismissBanners();
  // Closes the cover and any side panel, so that the centre rests at x = 0.
  void restAtCentre();
  // The screen on top of the main stack (null when there is none).
  std::shared_ptr<Widget> mainScreen();
  // Pops the screen on top of the main stack, when there is one (not animated).
  void popMainScreen();
  // Back to the screen at the bottom of the main stack, then settles.
  void backToMainRoot();
  // Taps the first item of the home feed on top that `pick` accepts, as a user taps
  // its row, without settling; a skip when the feed is not on top or holds no such
  // item (`what` names it in the note).
  ShotStep::Outcome tapFeedItem(const std::string& step, const std::string& what,
                                const std::function<bool(const ZEJson&)>& pick);
  // A note on standard error that a step was skipped, and why.
  ShotStep::Outcome skip(const std::string& step, const std::string& why);

  static const std::vector<ShotStep>& steps();
  // Requests the user waits for are out: every one but the background ones (the
  // chat's long poll, which is always out).
  static bool requestsOut();

  // Writes the next picture now, for a step whose screen must not settle first
  // (an animation caught half way); the step then answers kSkip. Windows of
  // their own in `above` are drawn over the shell's. The index lists it with
  // `screenClass`, or with the screen on top when that is empty.
  bool shoot(const std::string& name, const std::vector<std::shared_ptr<ui::Window>>& above = {},
             const std::string& screenClass = {});
  // The class of the screen the user sees on top: a controller presented over the
  // shell, else the login cover's screen while it shows, else the top of the open
  // panel's stack (the square's, the left menu, the right panel, the main stack).
  std::string topScreenClass();

 private:
  Options options_;
  std::shared_ptr<ZEAppDelegate> shell_;
  std::vector<std::filesystem::path> written_;
  int index_ = 0;
};

// The screen on top of the main stack as a `Screen`: null when there is none or
// it is another screen.
template <class Screen>
std::shared_ptr<Screen> mainTop(ShotsWalk& w) {
  return std::dynamic_pointer_cast<Screen>(w.mainScreen());
}
