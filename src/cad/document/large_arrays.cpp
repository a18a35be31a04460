#include "cad/document/large_arrays.h"

#include <algorithm>
#include <cstdint>
#include <exception>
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

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeFrom = std::size_t{256} << 10;
// Under AddressSanitizer the blocks stay with operator new, which it watches.
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnPages = true;
#else
constexpr bool kOwnPages = false;
#endif
std::size_t roundedUp(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (!kOwnPages || bytes < kLargeFrom) return ::operator new(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    const std::size_t size = roundedUp(bytes);
    // mapped one huge page larger, then cut to a 2 MiB boundary at both ends
    void* const map = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    const auto raw = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t begin = (raw + kHugePage - 1) & ~(kHugePage - 1);
    if (begin > raw) munmap(map, begin - raw);
    if (raw + kHugePage > begin) munmap(reinterpret_cast<void*>(begin + size), raw + kHugePage - begin);
    (void)madvise(reinterpret_cast<void*>(begin), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(begin);
#else
    return nullptr;
#endif
}

void freeLarge(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (!kOwnPages || bytes < kLargeFrom) {
        ::operator delete(p);
        return;
    }
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    munmap(p, roundedUp(bytes));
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
    // what a range throws goes to the caller once all have ended: out of a
    // thread it would end the program
    std::vector<std::exception_ptr> failed((n + share - 1) / share);
    auto run = [&f, &failed, share](std::size_t b, std::size_t e) {
        try {
            f(b, e);
        } catch (...) {
            failed[b / share] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (std::size_t b = share; b < n; b += share) {
        const std::size_t e = std::min(n, b + share);
        try {
            threads.emplace_back(run, b, e);
        } catch (const std::system_error&) {
            run(b, e);
        }
    }
    run(0, std::min(n, share));
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& x : failed)
        if (x) std::rethrow_exception(x);
}

}  // namespace qdmx::cad
