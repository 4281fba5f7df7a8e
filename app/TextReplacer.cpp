/*
 * Rewrites a string in place, replacing occurrences of fixed byte strings by texts no longer than
 * them, with a read cursor and a trailing write cursor over the same buffer. With SSE2,
 * ReplaceBlocks first consumes the text sixteen positions at a time while at least 32 bytes
 * remain, and returns the cursors where it stopped. ReplaceAll then finishes the tail with
 * MatchAt, which picks the first replacement in the given order whose From starts at a position.
 * At the end the string is shrunk to the written length.
 */
#include "app/TextReplacer.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace demo {

namespace {

using Replacement = TextReplacer::Replacement;

/// The replacement whose `From` starts at `at`, or nullptr.
const TextReplacer::Replacement* MatchAt(
    const char* at, const char* end, std::span<const TextReplacer::Replacement> replacements)
{
    // Replacements are tried in the given order, so when two From texts start at the same byte the
    // earlier one wins; the length test keeps memcmp inside the text.
    for (const auto& replacement : replacements) {
        const std::size_t length = replacement.From.size();
        if (*at == replacement.From[0] && static_cast<std::size_t>(end - at) >= length
            && std::memcmp(at, replacement.From.data(), length) == 0) {
            return &replacement;
        }
    }
    return nullptr;
}

/// The cursors of one pass over a text replaced in place: `Write` never passes `Read`.
struct Cursors {
    const char* Read;
    // Write stays at or behind Read because no To is longer than its From, so each write lands
    // only on bytes already read.
    char* Write;
};

#if defined(__SSE2__)
/// Replaces sixteen positions at a time while at least two blocks are left to read; returns
/// where it stopped. Does nothing when the replacements do not fit the vectorised form.
Cursors ReplaceBlocks(
    Cursors at, const char* end, std::span<const TextReplacer::Replacement> replacements)
{
    const char* read = at.Read;
    char* write = at.Write;
    // Sixteen positions at a time: a position is a candidate when its first three bytes equal
    // the first three of some `From`. Blocks without a candidate are copied whole; a candidate
    // is checked and replaced with whole-block compares and stores where they stay clear of
    // unread bytes.
    constexpr std::ptrdiff_t Block = 16;
    constexpr std::size_t MaxVectorised = 8;
    struct Needle {
        __m128i First, Second, Third, From, To;
        std::uint32_t FromMask;
        std::ptrdiff_t FromSize, ToSize;
        const Replacement* Source;
    };
    std::array<Needle, MaxVectorised> needles {};
    // More than eight replacements, or any From or To over sixteen bytes, leaves count at zero;
    // the loop below then does not run and the cursors come back unchanged.
    bool vectorised = replacements.size() <= MaxVectorised;
    for (std::size_t i = 0; vectorised && i < replacements.size(); ++i) {
        const Replacement& replacement = replacements[i];
        vectorised = replacement.From.size() <= Block && replacement.To.size() <= Block;
        if (!vectorised) {
            break;
        }
        // The buffers are zero-padded so the whole-block loads are defined. FromMask limits the
        // compare to From's own bytes: a 3-byte From gives (1 << 3) - 1 = 0b111.
        alignas(16) char from[Block] = {};
        alignas(16) char to[Block] = {};
        std::memcpy(from, replacement.From.data(), replacement.From.size());
        std::memcpy(to, replacement.To.data(), replacement.To.size());
        needles[i] = { _mm_set1_epi8(from[0]), _mm_set1_epi8(from[1]), _mm_set1_epi8(from[2]),
            _mm_load_si128(reinterpret_cast<const __m128i*>(from)),
            _mm_load_si128(reinterpret_cast<const __m128i*>(to)),
            (1U << replacement.From.size()) - 1U,
            static_cast<std::ptrdiff_t>(replacement.From.size()),
            static_cast<std::ptrdiff_t>(replacement.To.size()), &replacement };
    }
    const std::size_t count = vectorised ? replacements.size() : 0;
    // Requiring two blocks keeps the loads at read + 2 and the window at read + offset (offset at
    // most 15) inside the text.
    while (vectorised && end - read >= 2 * Block) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read + 1));
        const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read + 2));
        __m128i candidates = _mm_setzero_si128();
        for (std::size_t i = 0; i < count; ++i) {
            const __m128i first = _mm_cmpeq_epi8(here, needles[i].First);
            const __m128i second = _mm_cmpeq_epi8(next, needles[i].Second);
            const __m128i last = _mm_cmpeq_epi8(third, needles[i].Third);
            candidates
                = _mm_or_si128(candidates, _mm_and_si128(first, _mm_and_si128(second, last)));
        }
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(candidates));
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(write), here);
            write += Block;
            read += Block;
            continue;
        }
        // The lowest set bit is the first candidate; no From begins at the bytes before it, so
        // they are copied unchanged.
        const std::ptrdiff_t offset = __builtin_ctz(mask);
        // A full 16-byte store is used only when the cursors are at least a block apart, so it
        // covers only bytes already read; otherwise just offset bytes are moved, with memmove
        // because the ranges may overlap.
        if (read - write >= Block) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(write), here);
        } else {
            std::memmove(write, read, static_cast<std::size_t>(offset));
        }
        write += offset;
        const char* at = read + offset;
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const Needle* match = nullptr;
        for (std::size_t i = 0; i < count && match == nullptr; ++i) {
            const auto equal = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(window, needles[i].From)));
            if ((equal & needles[i].FromMask) == needles[i].FromMask) {
                match = &needles[i];
            }
        }
        // A candidate whose first three bytes agree but whose whole From does not is passed over
        // one byte, and the next round looks at the rest of the block.
        if (match == nullptr) {
            *write++ = *at;
            read = at + 1;
            continue;
        }
        read = at + match->FromSize;
        if (read - write >= Block) {
            // The zero padding past ToSize falls on consumed bytes, which later writes overwrite
            // or the final resize cuts off.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(write), match->To);
        } else {
            std::memcpy(write, match->Source->To.data(), static_cast<std::size_t>(match->ToSize));
        }
        write += match->ToSize;
    }
    return { read, write };
}
#endif

} // namespace

void TextReplacer::ReplaceAll(std::string& text, std::span<const Replacement> replacements)
{
    char* const begin = text.data();
    const char* const end = begin + text.size();
    Cursors at { begin, begin };
#if defined(__SSE2__)
    at = ReplaceBlocks(at, end, replacements);
#endif
    // These references bind to at's members, so the tail loop carries on from where the vectorised
    // pass stopped.
    auto& [read, write] = at;
    while (read < end) {
        const char* next = read;
        const Replacement* match = nullptr;
        // next stops on the first position where some From starts, or at end.
        while (next < end && (match = MatchAt(next, end, replacements)) == nullptr) {
            ++next;
        }
        // memmove is needed because source and destination overlap once write has fallen behind
        // read.
        std::memmove(write, read, static_cast<std::size_t>(next - read));
        write += next - read;
        if (match == nullptr) {
            break;
        }
        std::memcpy(write, match->To.data(), match->To.size());
        write += match->To.size();
        read = next + match->From.size();
    }
    // The string is cut to the bytes written: replacing "abcd" by "x" once in a 10-byte text
    // leaves 7 bytes.
    text.resize(static_cast<std::size_t>(write - begin));
}

} // namespace demo
