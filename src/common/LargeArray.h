#pragma once

#include "Heap.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Arrays of millions of entries read at random: the tables of the large
// boards. One that is a whole number of 2 MiB pages is aligned to them and,
// on Linux, the kernel is asked to back it with huge pages: a look-up then
// seldom misses in the processor's cache of address translations, and the
// memory goes back faster when the array is freed.

namespace pegmoor {

struct LargeFree {
    void operator()(void* memory) const { std::free(memory); }
};

template <typename T>
using LargeArray = std::unique_ptr<T[], LargeFree>;

// `count` entries, each value-initialized (zero), or default-initialized
// (left as they come, for trivial types) with `zeroed` false.
template <typename T>
LargeArray<T> MakeLargeArray(std::size_t count, bool zeroed = true)
{
    static_assert(std::is_trivially_destructible_v<T>);
    constexpr std::size_t HugePage = std::size_t{2} << 20;
    const std::size_t bytes = count * sizeof(T) > 0 ? count * sizeof(T) : 1;
    void* memory = nullptr;
    if (bytes % HugePage == 0) {
        memory = std::aligned_alloc(HugePage, bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (memory != nullptr) madvise(memory, bytes, MADV_HUGEPAGE); // only a hint: no huge pages is fine
#endif
    } else {
        memory = std::malloc(bytes);
    }
    if (memory == nullptr) {
        heap::NoteSystemRefused();
        throw std::bad_alloc();
    }
    T* first = static_cast<T*>(memory);
    if (zeroed) std::uninitialized_value_construct_n(first, count);
    else std::uninitialized_default_construct_n(first, count);
    return LargeArray<T>(first);
}

} // namespace pegmoor
