// tavelo: the client's command-line driver.

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr, "usage: tavelo [--home DIR] [--version]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string home;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("tavelo %s\n", TAVELO_VERSION);
      return 0;
    }
    if (!std::strcmp(argv[i], "--home") && i + 1 < argc) {
      home = argv[++i];
      continue;
    }
    return usage();
  }
  return usage();
}
