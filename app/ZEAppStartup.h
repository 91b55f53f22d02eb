#pragma once

// Start-up: the one place where the layers are joined. Lower folders never
// include higher ones; what they need of each other is installed here.

#include <memory>

#include "app/ZEAppDelegate.h"

class ZEAppStartup {
 public:
  // Joins what every run of the client needs, the command-line verbs included:
  // the task layer to the engine and the category registry, the caches' user id
  // and the inner-path completion to the configuration, the upload queue to the
  // tasks and the engine, the feed's avatar to the screen frame, and the platform's memory warning to the
  // engine. Safe to call again.
  static void joinLayers();

  // The whole client: the configuration first, the layers joined, the engine's
  // forced logout and the application's state changes given to the shell, and
  // the shell's launch. Answers the shell.
  static std::shared_ptr<ZEAppDelegate> launch(const ZEAppDelegate::LaunchOptions& options = {});

  // Undoes what launch() installed (tests).
  static void shutDown();
};
