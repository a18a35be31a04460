#include "cad/document/large_arrays.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qdmx::cad {

void adviseHugePages(const void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    if (!p || bytes < 2 * kHuge) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (end <= begin) return;
    // only advice: where it is refused the memory is as before
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

void inParallel(std::size_t n, const std::function<void(std::size_t, std::size_t)>& f) {
    // a thread costs tens of microseconds to start: each gets a good share
    constexpr std::size_t kMinShare = 16384;
    constexpr std::size_t kMaxThreads = 4;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = std::min({cores, kMaxThreads, (n + kMinShare - 1) / kMinShare});
    if (parts <= 1) {
        if (n) f(0, n);
        return;
    }
    const std::size_t share = (n + parts - 1) / parts;
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (std::size_t b = share; b < n; b += share) {
        const std::size_t e = std::min(n, b + share);
        try {
            threads.emplace_back([&f, b, e] { f(b, e); });
        } catch (const std::system_error&) {
            f(b, e);
        }
    }
    f(0, std::min(n, share));
    for (std::thread& t : threads) t.join();
}

}  // namespace qdmx::cad
