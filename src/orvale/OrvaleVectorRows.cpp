#include "orvale/OrvaleVectorRows.h"

#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANDREL_VECTOR_ROWS 1
#include <immintrin.h>
#endif

namespace vandrel {
namespace {

void PlainRow(const std::uint8_t* source, std::uint16_t* dest, int count, const std::uint16_t* table, bool keyed) {
    for (int i = 0; i < count; ++i) {
        if (!keyed || source[i] != 0) dest[i] = table[source[i]];
    }
}

void PlainRows(const PaletteRowBlock& block, const std::uint16_t* table, bool keyed) {
    for (int row = 0; row < block.h; ++row) {
        PlainRow(block.source + static_cast<std::ptrdiff_t>(row) * block.sourcePitch,
                 block.dest + static_cast<std::ptrdiff_t>(row) * block.destPitch, block.w, table, keyed);
    }
}

#ifdef VANDREL_VECTOR_ROWS

// Only these functions are compiled for the vector instructions, so the rest
// of the program runs on any x86-64 processor.
#define VANDREL_VECTOR_TARGET __attribute__((target("avx512f,avx512bw,avx512vl")))

// The 256 colours as eight registers of 32 words. A look-up picks a word
// from each pair of registers by the index's low six bits, then one of the
// four pairs by its top two. Named members rather than an array, which the
// compiler would keep on the stack and reload for every row.
struct WordTable {
    __m512i part0, part1, part2, part3, part4, part5, part6, part7;
};

VANDREL_VECTOR_TARGET inline WordTable LoadTable(const std::uint16_t* table) {
    return {_mm512_loadu_si512(table),       _mm512_loadu_si512(table + 32),  _mm512_loadu_si512(table + 64),
            _mm512_loadu_si512(table + 96),  _mm512_loadu_si512(table + 128), _mm512_loadu_si512(table + 160),
            _mm512_loadu_si512(table + 192), _mm512_loadu_si512(table + 224)};
}

VANDREL_VECTOR_TARGET inline __m512i Lookup(const WordTable& t, __m512i indices) {
    const __mmask32 bit6 = _mm512_test_epi16_mask(indices, _mm512_set1_epi16(0x40));
    const __mmask32 bit7 = _mm512_test_epi16_mask(indices, _mm512_set1_epi16(0x80));
    const __m512i low = _mm512_mask_blend_epi16(bit6, _mm512_permutex2var_epi16(t.part0, indices, t.part1),
                                                _mm512_permutex2var_epi16(t.part2, indices, t.part3));
    const __m512i high = _mm512_mask_blend_epi16(bit6, _mm512_permutex2var_epi16(t.part4, indices, t.part5),
                                                 _mm512_permutex2var_epi16(t.part6, indices, t.part7));
    return _mm512_mask_blend_epi16(bit7, low, high);
}

// Stores the looked-up colours of the words in `where`, minus index 0 when
// keyed.
VANDREL_VECTOR_TARGET inline void Store(std::uint16_t* dest, __mmask32 where, const WordTable& t, __m512i indices,
                                        bool keyed) {
    if (keyed) where &= _mm512_test_epi16_mask(indices, indices);
    _mm512_mask_storeu_epi16(dest, where, Lookup(t, indices));
}

VANDREL_VECTOR_TARGET void VectorRow(const WordTable& t, const std::uint8_t* source, std::uint16_t* dest, int count,
                                     bool keyed) {
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        Store(dest + i, ~__mmask32{0}, t, _mm512_cvtepu8_epi16(bytes), keyed);
    }
    if (i == count) return;
    // The masked load reads nothing past the row's end.
    const __mmask32 rest = (__mmask32{1} << (count - i)) - 1;
    Store(dest + i, rest, t, _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(rest, source + i)), keyed);
}

VANDREL_VECTOR_TARGET void VectorRows(PaletteRowBlock block, const std::uint16_t* table, bool keyed) {
    const WordTable t = LoadTable(table);
    for (int row = 0; row < block.h; ++row, block.source += block.sourcePitch, block.dest += block.destPitch) {
        VectorRow(t, block.source, block.dest, block.w, keyed);
    }
}

#undef VANDREL_VECTOR_TARGET

#endif

}  // namespace

bool VectorRowsAvailable() {
#ifdef VANDREL_VECTOR_ROWS
    static const bool available =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return available;
#else
    return false;
#endif
}

void DrawPaletteRows(const PaletteRowBlock& block, const std::uint16_t* table, bool keyed) {
#ifdef VANDREL_VECTOR_ROWS
    if (VectorRowsAvailable()) {
        VectorRows(block, table, keyed);
        return;
    }
#endif
    PlainRows(block, table, keyed);
}

}  // namespace vandrel
