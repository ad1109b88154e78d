#include "orvale/OrvaleVectorRows.h"

#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANDREL_VECTOR_ROWS 1
#include <immintrin.h>
#endif

namespace vandrel {
namespace {

// Calls pixel(source, dest, i) for every pixel of the block, row by row.
template <typename Pixel>
void PlainRows(const PaletteRowBlock& block, Pixel pixel) {
    for (int row = 0; row < block.h; ++row) {
        const std::uint8_t* source = block.source + static_cast<std::ptrdiff_t>(row) * block.sourcePitch;
        std::uint16_t* dest = block.dest + static_cast<std::ptrdiff_t>(row) * block.destPitch;
        for (int i = 0; i < block.w; ++i) pixel(source, dest, i, row);
    }
}

#ifdef VANDREL_VECTOR_ROWS

// Only these functions are compiled for the vector instructions, so the rest
// of the program runs on any x86-64 processor. Lambdas would not inherit the
// target, hence the small function objects.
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

VANDREL_VECTOR_TARGET inline __m512i LoadIndices(const std::uint8_t* source, __mmask32 where) {
    return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(where, source));
}

VANDREL_VECTOR_TARGET inline __mmask32 NonZero(__m512i indices) { return _mm512_test_epi16_mask(indices, indices); }

// Hands each group of up to 32 pixels of a row to `group`, with the mask of
// the pixels that belong to the row: the masked loads and stores touch
// nothing past the row's end.
template <typename Group>
VANDREL_VECTOR_TARGET inline void EachGroup(int count, const Group& group) {
    int i = 0;
    for (; i + 32 <= count; i += 32) group(i, ~__mmask32{0});
    if (i < count) group(i, (__mmask32{1} << (count - i)) - 1);
}

struct ReplaceGroup {
    const WordTable& t;
    const std::uint8_t* source;
    std::uint16_t* dest;
    bool keyed;

    VANDREL_VECTOR_TARGET void operator()(int i, __mmask32 where) const {
        const __m512i indices = LoadIndices(source + i, where);
        if (keyed) where &= NonZero(indices);
        _mm512_mask_storeu_epi16(dest + i, where, Lookup(t, indices));
    }
};

// One channel of `shift` and `bits` weighed as the blend rule says; every
// product and sum fits in a 16-bit word (at most 63·257).
VANDREL_VECTOR_TARGET inline __m512i WeighChannel(__m512i color, __m512i old, int shift, int bits, __m512i add,
                                                  __m512i keep) {
    const __m512i mask = _mm512_set1_epi16(static_cast<short>((1 << bits) - 1));
    const __m512i c = _mm512_and_si512(_mm512_srli_epi16(color, static_cast<unsigned>(shift)), mask);
    const __m512i o = _mm512_and_si512(_mm512_srli_epi16(old, static_cast<unsigned>(shift)), mask);
    const __m512i sum = _mm512_add_epi16(_mm512_mullo_epi16(c, add), _mm512_mullo_epi16(o, keep));
    return _mm512_slli_epi16(_mm512_srli_epi16(sum, 8), static_cast<unsigned>(shift));
}

struct BlendGroup {
    const WordTable& t;
    const std::uint8_t* source;
    std::uint16_t* dest;
    bool keyed;
    __m512i add;
    __m512i keep;

    VANDREL_VECTOR_TARGET void operator()(int i, __mmask32 where) const {
        const __m512i indices = LoadIndices(source + i, where);
        if (keyed) where &= NonZero(indices);
        const __m512i color = Lookup(t, indices);
        const __m512i old = _mm512_maskz_loadu_epi16(where, dest + i);
        const __m512i blended = _mm512_or_si512(_mm512_or_si512(WeighChannel(color, old, 11, 5, add, keep),
                                                                WeighChannel(color, old, 5, 6, add, keep)),
                                                WeighChannel(color, old, 0, 5, add, keep));
        _mm512_mask_storeu_epi16(dest + i, where, blended);
    }
};

struct OverGroup {
    const WordTable& upperTable;
    const WordTable& lowerTable;
    const std::uint8_t* upper;
    const std::uint8_t* lower;
    std::uint16_t* dest;

    VANDREL_VECTOR_TARGET void operator()(int i, __mmask32 where) const {
        const __m512i upperIndices = LoadIndices(upper + i, where);
        const __m512i lowerIndices = LoadIndices(lower + i, where);
        const __m512i color = _mm512_mask_blend_epi16(NonZero(upperIndices), Lookup(lowerTable, lowerIndices),
                                                      Lookup(upperTable, upperIndices));
        _mm512_mask_storeu_epi16(dest + i, where, color);
    }
};

VANDREL_VECTOR_TARGET void VectorReplace(PaletteRowBlock block, const std::uint16_t* table, bool keyed) {
    const WordTable t = LoadTable(table);
    for (int row = 0; row < block.h; ++row, block.source += block.sourcePitch, block.dest += block.destPitch) {
        EachGroup(block.w, ReplaceGroup{t, block.source, block.dest, keyed});
    }
}

VANDREL_VECTOR_TARGET void VectorBlend(PaletteRowBlock block, const std::uint16_t* table, bool keyed,
                                       BlendWeights weights) {
    const WordTable t = LoadTable(table);
    const __m512i add = _mm512_set1_epi16(static_cast<short>(weights.add));
    const __m512i keep = _mm512_set1_epi16(static_cast<short>(weights.keep));
    for (int row = 0; row < block.h; ++row, block.source += block.sourcePitch, block.dest += block.destPitch) {
        EachGroup(block.w, BlendGroup{t, block.source, block.dest, keyed, add, keep});
    }
}

VANDREL_VECTOR_TARGET void VectorOver(PaletteRowBlock upper, const std::uint16_t* upperTable, const std::uint8_t* lower,
                                      int lowerPitch, const std::uint16_t* lowerTable) {
    const WordTable top = LoadTable(upperTable);
    const WordTable bottom = LoadTable(lowerTable);
    for (int row = 0; row < upper.h;
         ++row, upper.source += upper.sourcePitch, upper.dest += upper.destPitch, lower += lowerPitch) {
        EachGroup(upper.w, OverGroup{top, bottom, upper.source, lower, upper.dest});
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
        VectorReplace(block, table, keyed);
        return;
    }
#endif
    PlainRows(block, [&](const std::uint8_t* source, std::uint16_t* dest, int i, int) {
        if (!keyed || source[i] != 0) dest[i] = table[source[i]];
    });
}

void BlendPaletteRows(const PaletteRowBlock& block, const std::uint16_t* table, bool keyed, BlendWeights weights) {
#ifdef VANDREL_VECTOR_ROWS
    if (VectorRowsAvailable()) {
        VectorBlend(block, table, keyed, weights);
        return;
    }
#endif
    PlainRows(block, [&](const std::uint8_t* source, std::uint16_t* dest, int i, int) {
        if (!keyed || source[i] != 0) dest[i] = BlendPixel(weights, table[source[i]], dest[i]);
    });
}

void DrawPaletteRowsOver(const PaletteRowBlock& upper, const std::uint16_t* upperTable, const std::uint8_t* lower,
                         int lowerPitch, const std::uint16_t* lowerTable) {
#ifdef VANDREL_VECTOR_ROWS
    if (VectorRowsAvailable()) {
        VectorOver(upper, upperTable, lower, lowerPitch, lowerTable);
        return;
    }
#endif
    PlainRows(upper, [&](const std::uint8_t* source, std::uint16_t* dest, int i, int row) {
        const std::uint8_t under = lower[static_cast<std::ptrdiff_t>(row) * lowerPitch + i];
        dest[i] = source[i] != 0 ? upperTable[source[i]] : lowerTable[under];
    });
}

}  // namespace vandrel
