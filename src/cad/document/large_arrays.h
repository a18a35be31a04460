#pragma once
// Room for the large arrays a file load fills (records, lookups, the view's
// index). Fresh memory costs a page fault per 4 KiB page on its first touch,
// which for a drawing of 100,000 elements is a good part of the load; asking
// the system for huge pages makes it one fault per 2 MiB. Contents and
// sizes are as with a plain reserve or a plain vector.
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

namespace qdmx::cad {

// Advises huge pages for the whole 2 MiB pages inside [p, p + bytes); does
// nothing for small ranges or where the system has no such advice.
void adviseHugePages(const void* p, std::size_t bytes);

// Memory for LargeAllocator: from 256 KiB up, whole 2 MiB pages of their own
// advised for huge pages (so that the array's ends take them too, not only
// the aligned middle); smaller blocks come from operator new.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* p, std::size_t bytes) noexcept;

template <typename T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};
static_assert(alignof(std::max_align_t) >= 16);

// A vector for the arrays a load fills once it knows their size.
template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// v.reserve(n), with the new room advised as above.
template <typename T, typename A>
void reserveLarge(std::vector<T, A>& v, std::size_t n) {
    if (n <= v.capacity()) return;
    v.reserve(n);
    adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

// Calls f(begin, end) on contiguous ranges covering [0, n), a few of them at
// once on their own threads when n is large enough to pay for starting them
// (else, or where a thread cannot start, one after another on this thread).
// f may write only what belongs to its own range. Returns when all are done;
// then rethrows the first range's exception, if any threw.
void inParallel(std::size_t n, const std::function<void(std::size_t, std::size_t)>& f);

}  // namespace qdmx::cad
