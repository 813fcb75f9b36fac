#pragma once

#include "Heap.h"

#include <cstddef>
#include <cstdint>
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

// An allocator for vectors of millions of entries made and dropped again
// and again (the levels of a search): a block of 4 MiB or more is mapped on
// its own, aligned to 2 MiB, and the kernel asked to back it with huge
// pages, so that it fills it 2 MiB at a fault instead of 4 KiB. The block
// is unmapped when freed, so its pages go back at once, and its bytes are
// counted as the program's allocations are (see Heap.h). Smaller blocks
// come from operator new.
template <typename T>
struct HugePages {
    using value_type = T;
    HugePages() = default;
    template <typename U>
    HugePages(const HugePages<U>&) noexcept {}

    static constexpr std::size_t HugePage = std::size_t{2} << 20;

    T* allocate(std::size_t count)
    {
        if (count > (static_cast<std::size_t>(-1) - 2 * HugePage) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
#if defined(__linux__)
        if (bytes >= 2 * HugePage) {
            const std::size_t mapped = Mapped(bytes);
            if (heap::Counted() && !heap::Take(mapped)) throw std::bad_alloc();
            void* memory = Map(mapped);
            if (memory == nullptr) {
                if (heap::Counted()) heap::Give(mapped);
                heap::NoteSystemRefused();
                throw std::bad_alloc();
            }
            return static_cast<T*>(memory);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* memory, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
#if defined(__linux__)
        if (bytes >= 2 * HugePage) {
            const std::size_t mapped = Mapped(bytes);
            munmap(memory, mapped);
            if (heap::Counted()) heap::Give(mapped);
            return;
        }
#endif
        ::operator delete(memory);
    }

    template <typename U>
    bool operator==(const HugePages<U>&) const noexcept { return true; }

private:
    static std::size_t Mapped(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }
#if defined(__linux__)
    // `bytes` (a whole number of huge pages) at an address aligned to them:
    // mapped with a huge page to spare, and what lies outside unmapped.
    static void* Map(std::size_t bytes) noexcept
    {
        void* mapped = mmap(nullptr, bytes + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        const auto at = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (at + HugePage - 1) / HugePage * HugePage;
        if (aligned > at) munmap(mapped, aligned - at);
        if (const std::size_t after = at + HugePage - aligned; after > 0) munmap(reinterpret_cast<void*>(aligned + bytes), after);
        void* memory = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
        madvise(memory, bytes, MADV_HUGEPAGE); // only a hint: no huge pages is fine
#endif
        return memory;
    }
#endif
};

// An array of `count` entries in a HugePages block, default-initialized
// (left as they come, for trivial types).
template <typename T>
struct HugePagesFree {
    std::size_t Count = 0;
    void operator()(T* memory) const noexcept { HugePages<T>().deallocate(memory, Count); }
};
template <typename T>
using HugeArray = std::unique_ptr<T[], HugePagesFree<T>>;

template <typename T>
HugeArray<T> MakeHugeArray(std::size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    T* first = HugePages<T>().allocate(count);
    std::uninitialized_default_construct_n(first, count);
    return HugeArray<T>(first, HugePagesFree<T>{count});
}

} // namespace pegmoor
