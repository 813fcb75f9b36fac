#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

// Counting how many of a row of jump tests a position passes: the test j
// passes when (mask & need[j]) == allows[j]. The columns are 32-byte aligned
// and padded to a multiple of eight with tests that never pass, so that the
// count can take eight at a time where the processor has AVX2, four where it
// has SSE2.

namespace pegmoor {

inline constexpr std::size_t ColumnPadding = 8;

constexpr std::size_t PaddedColumns(std::size_t count)
{
    return (count + ColumnPadding - 1) / ColumnPadding * ColumnPadding;
}

namespace columns {

#if defined(__GNUC__) && defined(__x86_64__)
inline bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

__attribute__((target("avx2"))) inline int PassedAvx2(const std::uint32_t* need, const std::uint32_t* allows,
                                                      std::uint32_t mask, std::size_t count)
{
    const __m256i board = _mm256_set1_epi32(static_cast<int>(mask));
    __m256i counts = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Each test that passes is -1 in its lane: subtracting counts them. The
    // lanes at and after `count` are left out.
    for (std::size_t j = 0; j < count; j += 8) {
        const __m256i needs = _mm256_load_si256(reinterpret_cast<const __m256i*>(need + j));
        const __m256i wanted = _mm256_load_si256(reinterpret_cast<const __m256i*>(allows + j));
        const __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count - j)), lanes);
        counts = _mm256_sub_epi32(counts, _mm256_and_si256(below, _mm256_cmpeq_epi32(_mm256_and_si256(board, needs), wanted)));
    }
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(counts), _mm256_extracti128_si256(counts, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return _mm_cvtsi128_si32(sum);
}
#endif

// Four at a time where there is SSE2, one at a time elsewhere.
inline int PassedNarrow(const std::uint32_t* need, const std::uint32_t* allows, std::uint32_t mask, std::size_t count)
{
#if defined(__SSE2__)
    const __m128i board = _mm_set1_epi32(static_cast<int>(mask));
    __m128i counts = _mm_setzero_si128();
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    for (std::size_t j = 0; j < count; j += 4) {
        const __m128i needs = _mm_load_si128(reinterpret_cast<const __m128i*>(need + j));
        const __m128i wanted = _mm_load_si128(reinterpret_cast<const __m128i*>(allows + j));
        const __m128i below = _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(count - j)), lanes);
        counts = _mm_sub_epi32(counts, _mm_and_si128(below, _mm_cmpeq_epi32(_mm_and_si128(board, needs), wanted)));
    }
    counts = _mm_add_epi32(counts, _mm_shuffle_epi32(counts, 0x4E));
    counts = _mm_add_epi32(counts, _mm_shuffle_epi32(counts, 0xB1));
    return _mm_cvtsi128_si32(counts);
#else
    int passed = 0;
    for (std::size_t j = 0; j < count; ++j) passed += (mask & need[j]) == allows[j] ? 1 : 0;
    return passed;
#endif
}

} // namespace columns

// How many of the first `count` tests `mask` passes.
inline int PassedOf(const std::uint32_t* need, const std::uint32_t* allows, std::uint32_t mask, std::size_t count)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (columns::HasAvx2()) return columns::PassedAvx2(need, allows, mask, count);
#endif
    return columns::PassedNarrow(need, allows, mask, count);
}

} // namespace pegmoor
