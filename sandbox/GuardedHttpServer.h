#pragma once

// The sandbox's HTTP server: cpp-httplib whose workers only ever work out requests.
//
// A worker that waits for a client holds a thread: a few dozen clients that send a
// byte now and then, or that keep their connections open between requests, would
// leave nobody else an answer. Here one gate thread waits for all of them at once:
// a connection gets a worker only when its request line and headers have arrived
// whole, and goes back to the gate between the requests of a kept-alive connection.
// Each connection has its own time limits: its request must arrive whole within
// requestReadSeconds of its first byte, and a kept-alive connection with no new
// request is closed after the keep-alive time-out. At most kMaxIdleConnections wait
// in the gate without having sent anything; past that the longest waiting are closed.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sandbox {

class GuardedHttpServer : public httplib::Server {
 public:
  static constexpr std::size_t kMaxIdleConnections = 64;
  static constexpr std::size_t kWorkers = 32;
  // Request line and headers longer than this go to a worker as they are, to be refused.
  static constexpr std::size_t kMaxHead = 16 * 1024;

  explicit GuardedHttpServer(double requestReadSeconds);
  ~GuardedHttpServer() override;

  // Called by a handler on the worker thread before the body is read: what the
  // server does itself (a fault's delay) does not count against the client.
  static void restartReadClock();
  // Called by a handler that answers without reading the request's body: the
  // connection closes after the answer instead of reading that body as the next request.
  static void closeAfterResponse();
  // Ends the gate and waits for the requests being worked out; after stop() and the
  // end of listening, before what the handlers use goes away.
  void drain();

 private:
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    socket_t sock;
    std::string head;         // what has arrived of the request
    Clock::time_point since;  // when it began to wait
    Clock::time_point until;  // when it is closed unless its request is whole
    bool kept = false;        // a kept-alive connection between requests
  };
  static Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  // Hands the accepted connection to the gate; the listener's own pool only does this.
  bool process_and_close_socket(socket_t sock) override;
  // Gives the connection to the gate with what has arrived of its next request.
  void wait(socket_t sock, bool kept, std::string head);
  // Whether the request line and headers have arrived (or more than can be).
  static bool isWhole(const Waiting& w);
  void gateMain();
  // Reads what has arrived; true when the connection is to be dropped.
  bool readSome(Waiting& w, Clock::time_point now);
  void serve(Waiting w);
  void closeSocket(socket_t sock);

  Clock::duration limit_;
  std::mutex mutex_;
  std::vector<Waiting> arrivals_;  // handed over, not yet taken by the gate
  bool draining_ = false;
  std::mutex drainMutex_;
  bool drained_ = false;
  int wakeFd_ = -1;
  std::thread gate_;
  std::unique_ptr<httplib::ThreadPool> workers_;
};

}  // namespace sandbox
