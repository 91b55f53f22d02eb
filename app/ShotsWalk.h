#pragma once

// `tavelo shots --out DIR`: boots the client with its real start-up, headless,
// against the configured host, and walks a fixed path through the screens that
// exist, writing one PNG per screen (scale 2) and printing each path. Nobody
// signed in: the login cover is shot; with an account given, the walk then signs
// in as the login screen does and goes on with the signed-in screens.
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
class ShotsWalk;
class Widget;

struct ShotStep {
  enum When { kAlways, kSignedIn, kSignedOut };
  enum Outcome { kShoot, kSkip, kStop };
  // The picture's name ("home-menu-open"); an empty name takes no picture.
  std::string name;
  When when = kAlways;
  // What to do first (nothing when empty).
  std::function<Outcome(ShotsWalk&)> action;
  // What to undo once the picture is taken (nothing when empty).
  std::function<void(ShotsWalk&)> after = nullptr;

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
  // Pushes the screen that `make` builds (one that is not in the registry) over the
  // current main screen, and pops it again after the picture (signed in). A null
  // screen skips the step.
  static ShotStep screen(std::string name, std::function<std::shared_ptr<Widget>()> make);
};

class ShotsWalk {
 public:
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
  // Signs in with the account of the options through the client's login request,
  // then plays the login screen's part: the login event and the curl up. Without
  // an account nothing happens; false when the sign-in failed.
  bool signIn();
  // Runs the main loop until the animations, downloads and requests in flight have
  // settled (at most `seconds`). Under a manual clock the clock is stepped instead.
  void settle(double seconds = 5);
  // Closes the cover and any side panel, so that the centre rests at x = 0.
  void restAtCentre();
  // A note on standard error that a step was skipped, and why.
  ShotStep::Outcome skip(const std::string& step, const std::string& why);

  static const std::vector<ShotStep>& steps();

 private:
  bool shoot(const std::string& name);

  Options options_;
  std::shared_ptr<ZEAppDelegate> shell_;
  std::vector<std::filesystem::path> written_;
  int index_ = 0;
};
