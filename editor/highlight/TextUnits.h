// Searching and hashing runs of UTF-16 units: the word lookups and stop-key searches of the highlighting passes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::scan {

// hay.find(key, from): the stop key of a block is searched for in nearly
// every line of it, so the first unit is looked for eight units at a time and
// the second is compared before the whole key.
size_t FindUnits(std::u16string_view hay, std::u16string_view key, size_t from);

// The first position from `from` whose unit is a decimal digit or "$", where
// a number may begin; npos when there is none. Eight units at a time.
size_t FindDigitOrDollar(std::u16string_view hay, size_t from);

// The first position from `from` (up to n) whose unit is not an ASCII letter
// or digit. Inline, eight units at a time: words are made of such units, and
// every word of every paragraph is split off.
inline size_t SkipLettersAndDigits(const char16_t* units, size_t from, size_t n) {
  size_t at = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi16(u'0');
  const __m128i nine = _mm_set1_epi16(9);
  const __m128i lowerA = _mm_set1_epi16(u'a');
  const __m128i lastLetter = _mm_set1_epi16(25);
  const __m128i lower = _mm_set1_epi16(0x20);
  for (; at + 8 <= n; at += 8) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
    // In range when the saturated difference with the range's width is 0.
    const __m128i digit = _mm_subs_epu16(_mm_sub_epi16(u, zero), nine);
    const __m128i letter = _mm_subs_epu16(_mm_sub_epi16(_mm_or_si128(u, lower), lowerA), lastLetter);
    const __m128i none = _mm_setzero_si128();
    const __m128i inWord = _mm_or_si128(_mm_cmpeq_epi16(digit, none), _mm_cmpeq_epi16(letter, none));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(inWord));
    if (mask != 0xFFFF) return at + static_cast<size_t>(std::countr_one(mask) / 2);
  }
#endif
  for (; at < n; ++at) {
    const char16_t c = units[at];
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return at;
  }
  return n;
}

// A hash of UTF-16 units, four at a time. Inline: every word of every
// paragraph is hashed, most of them short.
inline uint64_t HashUnits(const char16_t* units, size_t length) {
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ length;
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    uint64_t w;
    std::memcpy(&w, units + i, sizeof w);
    h = (h ^ w) * 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  if (i < length) {
    // The one to three units left: with four or more in all, the last four
    // again (the length is in the hash already); else one by one.
    uint64_t w = 0;
    if (length >= 4)
      std::memcpy(&w, units + length - 4, sizeof w);
    else
      for (size_t k = 0; k < length; ++k) w |= uint64_t{units[k]} << (16 * k);
    h = (h ^ w) * 0xff51afd7ed558ccdULL;
  }
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 29);
}

// Whether two runs of `length` units are the same, four units at a time.
// Inline: a keyword lookup compares a word with its key, and the library's
// comparison is a call, most of whose work is for longer blocks than words.
inline bool SameUnits(const char16_t* a, const char16_t* b, size_t length) {
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  if (i < length && length >= 4) {
    // The last four again.
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + length - 4, sizeof x);
    std::memcpy(&y, b + length - 4, sizeof y);
    return x == y;
  }
  for (; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace qm::scan
