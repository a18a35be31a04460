#pragma once
// Timing helpers the benchmark programs share.
#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>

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

inline std::string_view bytesView(const QByteArray& b) { return {b.constData(), static_cast<size_t>(b.size())}; }

}  // namespace qdmx::bench
