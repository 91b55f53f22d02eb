#pragma once

// The sandbox's HTTP server: cpp-httplib with a time limit on reading each request.
// The library times out each read on its own, so a client that sends one byte now
// and then holds a worker for as long as it likes, and a few dozen such clients
// leave nobody else an answer. Here the request line, the headers and the body
// must all arrive within requestReadSeconds of the request's first byte.

#include <httplib.h>

#include <chrono>

namespace sandbox {

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(double requestReadSeconds) : limit_(toDuration(requestReadSeconds)) {}

  // Called by a handler on the worker thread before the body is read: what the
  // server does itself (a fault's delay) does not count against the client.
  static void restartReadClock();
  // Called by a handler that answers without reading the request's body: the
  // connection closes after the answer instead of reading that body as the next request.
  static void closeAfterResponse();

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  bool process_and_close_socket(socket_t sock) override;
  // Waits for the next request on a kept-alive connection; false when none comes.
  bool waitForRequest(socket_t sock) const;

  Clock::duration limit_;
};

}  // namespace sandbox
