#pragma once
// Timing helpers the benchmark programs share.
#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

#include <malloc.h>

namespace qdmx::bench {

// Wall seconds of one run of f.
inline double seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of three runs, so that one disturbed run does not decide.
inline double bestOfThree(const std::function<void()>& f) {
  double best = 1e30;
  for (int r = 0; r < 3; ++r) best = std::min(best, seconds(f));
  return best;
}

// The best of three runs of f on a fresh object made by make, which is
// built and destroyed outside the time (a load pays neither).
template <typename Make, typename Fn>
double bestOfThreeOnFresh(Make&& make, Fn&& f) {
  double best = 1e30;
  for (int r = 0; r < 3; ++r) {
    auto obj = make();
    const auto t0 = std::chrono::steady_clock::now();
    f(*obj);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// One timed run that returns its own seconds, so that what it sets up and
// tears down around the timed part stays outside the time.
using Round = std::function<double()>;

inline Round timed(std::function<void()> f) {
  return [f = std::move(f)] { return seconds(f); };
}

// f on a fresh object made by make; making and destroying it are not timed.
template <typename Make, typename Fn>
Round timedOnFresh(Make make, Fn f) {
  return [make = std::move(make), f = std::move(f)]() mutable {
    auto obj = make();
    const auto t0 = std::chrono::steady_clock::now();
    f(*obj);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
}

// The best time of each side over `rounds` rounds in which the sides take
// turns, each run from a trimmed heap as in a freshly started program. Side
// by side like this all meet the same machine load; and without the trim a
// side that frees into the heap gets warm memory back in its next round
// while one whose large arrays go back to the system pays fresh pages every
// time, which made a ratio measure the heap, not the work. The order of the
// turns changes from round to round, so that no side always starts from what
// the same other side left behind (the pages it gave back, the caches).
inline std::vector<double> bestInTurns(const std::vector<Round>& sides, int rounds = 15) {
  std::vector<double> best(sides.size(), 1e30);
  std::vector<size_t> order(sides.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(20261220);
  for (int r = 0; r < rounds; ++r) {
    if (r > 0) std::shuffle(order.begin(), order.end(), shuffle);
    for (size_t i : order) {
      malloc_trim(0);
      best[i] = std::min(best[i], sides[i]());
    }
  }
  return best;
}

inline std::string_view bytesView(const QByteArray& b) { return {b.constData(), static_cast<size_t>(b.size())}; }

}  // namespace qdmx::bench
