#include "frame/ZEFrameShell.h"

namespace {
std::shared_ptr<ZEFrameShell>& installed() {
  static std::shared_ptr<ZEFrameShell> shell;
  return shell;
}
}  // namespace

ZEFrameShell& ZEFrameShell::shared() {
  static ZEFrameShell nothing;
  auto& shell = installed();
  return shell ? *shell : nothing;
}

void ZEFrameShell::install(std::shared_ptr<ZEFrameShell> shell) { installed() = std::move(shell); }
