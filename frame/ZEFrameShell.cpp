/*
 * Holds one process-wide shell slot and looks it up on each shared() call, so a shell installed
 * later takes over from the do-nothing one.
 */
#include "frame/ZEFrameShell.h"

#include "platform/base/Singleton.h"

namespace {
std::shared_ptr<ZEFrameShell>& installed() {
  static base::Singleton<std::shared_ptr<ZEFrameShell>> shell;
  return *shell;
}
}  // namespace

ZEFrameShell& ZEFrameShell::shared() {
  static base::Singleton<ZEFrameShell> nothing;
  auto& shell = installed();
  return shell ? *shell : *nothing;
}

void ZEFrameShell::install(std::shared_ptr<ZEFrameShell> shell) { installed() = std::move(shell); }
