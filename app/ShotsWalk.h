#pragma once

// `tavelo shots --out DIR`: boots the client with its real start-up, headless,
// against the configured host, and walks a fixed path through the screens that
// exist, writing one PNG per screen (scale 2) and printing each path. Nobody
// signed in: the login cover is shot; with an account given, the walk then signs
// in as the login screen does and goes on with the signed-in screens.
//
// The path is the list in ShotsWalk.cpp: each screen adds its steps there.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZEAppDelegate;
class ShotsWalk;

struct ShotStep {
  enum When { kAlways, kSignedIn, kSignedOut };
  // The picture's name ("home-menu-open"); an empty name takes no picture.
  std::string name;
  When when = kAlways;
  // What to do first (nothing when empty); false stops the walk.
  std::function<bool(ShotsWalk&)> action;
};

class ShotsWalk {
 public:
  struct Options {
    std::filesystem::path out;
    std::string account;  // signs in when nobody is signed in (empty: no sign-in)
    std::string password;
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
  // settled (at most `seconds`).
  void settle(double seconds = 5);

  static const std::vector<ShotStep>& steps();

 private:
  bool shoot(const std::string& name);

  Options options_;
  std::shared_ptr<ZEAppDelegate> shell_;
  std::vector<std::filesystem::path> written_;
  int index_ = 0;
};
