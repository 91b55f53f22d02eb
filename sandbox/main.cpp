// tavelo-sandbox: the local stand-in of the service's API server.
//   tavelo-sandbox --port N --db FILE [--seed] [--hosts FILE]
//                  [--delay-ms N] [--fail-first N] [--fail-fraction F] [--fail-seed N]
// The last four make answers slow or failing (HTTP 503), so clients reach their retry paths.
// Consumer pairs come from the hosts table of the resource bundle (ApiHosts.plist)
// and from TAVELO_CONSUMER_KEY / TAVELO_CONSUMER_SECRET when both are set.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/StringNumber.h"
#include "sandbox/HostsTable.h"
#include "sandbox/SandboxServer.h"

namespace {

// Stays null until main has opened the server, so onSignal has a target only from then on.
sandbox::SandboxServer* gServer = nullptr;

void onSignal(int) {
  if (gServer) gServer->stop();
}

// Gives the exit code 2 that main returns for a bad command line; a server that cannot open or
// listen gives 1 instead.
int usage() {
  std::fprintf(stderr,
               "usage: tavelo-sandbox --port N --db FILE [--seed] [--hosts FILE]\n"
               "                      [--delay-ms N] [--fail-first N] [--fail-fraction F] [--fail-seed N]\n");
  return 2;
}

// A whole number in [min, max].
bool readInt(const char* text, long min, long max, long* out) {
  auto v = base::parseInt64(text);
  // The range test comes before the narrowing to long, and *out stays untouched on failure.
  if (!v || *v < min || *v > max) return false;
  *out = static_cast<long>(*v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // -1 marks a missing --port. 0 passes both readInt and the check after the loop, so it counts as
  // given.
  int port = -1;
  sandbox::SandboxServer::Options options;
  options.seed = false;
  sandbox::SandboxServer::Faults faults;
  long n = 0;
  std::string hosts = std::string(TAVELO_RESOURCES_DIR) + "/ApiHosts.plist";
  // The later source wins: the built-in folder, then TAVELO_RESOURCES, then --hosts in the loop
  // below.
  if (const char* res = std::getenv("TAVELO_RESOURCES")) hosts = std::string(res) + "/ApiHosts.plist";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but stands last fails the i + 1 < argc test, falls through
    // every branch and ends in usage(), as in "--port 8080 --db".
    if (a == "--port" && i + 1 < argc) {
      long p = 0;
      if (!readInt(argv[++i], 0, 65535, &p)) return usage();
      port = static_cast<int>(p);
    } else if (a == "--db" && i + 1 < argc) {
      options.dbPath = argv[++i];
    } else if (a == "--hosts" && i + 1 < argc) {
      hosts = argv[++i];
    } else if (a == "--seed") {
      options.seed = true;
    } else if (a == "--delay-ms" && i + 1 < argc) {
      if (!readInt(argv[++i], 0, 600000, &n)) return usage();
      faults.delayMs = static_cast<int>(n);
    } else if (a == "--fail-first" && i + 1 < argc) {
      if (!readInt(argv[++i], 0, 1000000000, &n)) return usage();
      faults.failFirst = static_cast<int>(n);
    } else if (a == "--fail-seed" && i + 1 < argc) {
      if (!readInt(argv[++i], 0, 0xffffffffL, &n)) return usage();
      faults.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--fail-fraction" && i + 1 < argc) {
      char* end = nullptr;
      double f = std::strtod(argv[++i], &end);
      // argv[i] is already the value here, since ++i ran above. An empty value is refused, and so
      // is trailing text: "0.5x" leaves end at "x". The range is written as a negated "inside"
      // test so that NaN, for which both comparisons are false, is refused too.
      if (!*argv[i] || *end || !(f >= 0 && f <= 1)) return usage();
      faults.failFraction = f;
    } else {
      return usage();
    }
  }
  if (port < 0) return usage();
  // An unreadable table only warns; the server still starts, with the environment's pair as its
  // one possible consumer.
  if (auto pairs = sandbox::hostsTableConsumers(hosts))
    options.consumers.insert(options.consumers.end(), pairs->begin(), pairs->end());
  else
    std::fprintf(stderr, "tavelo-sandbox: cannot read the hosts table %s\n", hosts.c_str());
  const char* key = std::getenv("TAVELO_CONSUMER_KEY");
  const char* secret = std::getenv("TAVELO_CONSUMER_SECRET");
  if (key && secret && *key && *secret) options.consumers.push_back({key, secret});

  sandbox::SandboxServer server(options);
  if (auto opened = server.open(); !opened) {
    std::fprintf(stderr, "tavelo-sandbox: %s\n", opened.error().message.c_str());
    return 1;
  }
  server.setFaults(faults);
  // Set before the handlers are installed, so that a signal arriving right after finds the server
  // to stop.
  gServer = &server;
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  bool ok = server.run("127.0.0.1", port, [](int p) {
    std::printf("tavelo-sandbox listening on http://127.0.0.1:%d\n", p);
    // Flushed because stdout is usually block-buffered when it goes to a pipe, and a script
    // waiting for this line would not see it.
    std::fflush(stdout);
  });
  if (!ok) {
    std::fprintf(stderr,
                 "tavelo-sandbox: cannot listen on port %d: it is in use (another sandbox?) or not allowed\n",
                 port);
    return 1;
  }
  return 0;
}
