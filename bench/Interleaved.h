#pragma once

// Two sides of a comparison timed in turns: each round runs both, ours first in
// one round and the peer first in the next, so a shift of load on the shared
// machine falls on both alike. The ratio is taken per round (ours / peer) and
// reported as the median with the spread of the middle 80 % of rounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench_support {

// The q-quantile (0 ... 1) of the values, nearest rank.
inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::size_t k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

inline double median(const std::vector<double>& v) { return quantile(v, 0.5); }

class Interleaved {
 public:
  template <class Ours, class Peer>
  void round(Ours&& ours, Peer&& peer) {
    double a = 0, b = 0;
    if (rounds_++ % 2 == 0) {
      a = seconds(ours);
      b = seconds(peer);
    } else {
      b = seconds(peer);
      a = seconds(ours);
    }
    record(a, b);
  }

  // One round timed by the caller (when a round has more than two sides).
  void record(double ours, double peer) {
    ours_.push_back(ours);
    peer_.push_back(peer);
    if (peer > 0) ratios_.push_back(ours / peer);
  }

  template <class F>
  static double seconds(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double oursMedian() const { return median(ours_); }
  double peerMedian() const { return median(peer_); }
  double ratio() const { return median(ratios_); }
  double ratioLow() const { return quantile(ratios_, 0.1); }
  double ratioHigh() const { return quantile(ratios_, 0.9); }
  std::size_t rounds() const { return ours_.size(); }

  // Counters in microseconds: <ours>_us, <peer>_us, ratio, ratio_p10, ratio_p90.
  void report(benchmark::State& state, const std::string& ours, const std::string& peer) const {
    state.counters[ours + "_us"] = oursMedian() * 1e6;
    state.counters[peer + "_us"] = peerMedian() * 1e6;
    state.counters["ratio"] = ratio();
    state.counters["ratio_p10"] = ratioLow();
    state.counters["ratio_p90"] = ratioHigh();
  }

 private:
  std::vector<double> ours_, peer_, ratios_;
  std::size_t rounds_ = 0;
};

}  // namespace bench_support
