// The paragraph-wide start-key filter of a long catch-up.
#include "editor/highlight/StartKeyFilter.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/highlight/ExtHilitU.h"
#include "editor/highlight/KeyOptions.h"
#include "editor/highlight/ScanHost.h"
#include "editor/highlight/StartStopList.h"

namespace qm::scan {

namespace {

// The unit's other case within ASCII, or the unit itself.
char16_t OtherCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  return c;
}

}  // namespace

bool TStartKeyFilter::Build(TScanHost& host) {
  mayBegin_ = {};
  quick_ = QuickTest{};
  pairs_ = {};
  maySeparate_ = {};
  maySeparate_[kOther] = true;
  longKeys_.clear();
  compareLong_ = true;
  if (!AddList(host.OwnStartStopKeys(), host.OwnSeparators())) return false;
  return EveryInChain(host.Highlighter(), [this](TPlusHighlighterU& h) {
    const TCustomExtHighlighterU* ext = h.AsExtHighlighter();
    return ext != nullptr && h.PassesReadTextOnly() && AddList(ext->StartStopKeys, ext->SeparatorSet());
  });
}

bool TStartKeyFilter::AddList(const TStartStopKeyList& keys, const TCharSet& separators) {
  if (keys.Count() == 0) return true;
  // A routine the program installs may fold any unit to any other.
  if (keys.UpperCaseType() == pmuUserDefined) return false;
  // The compared view holds an ASCII unit as written or folded: either case.
  for (char16_t c = 0; c < kOther; ++c)
    if (separators.Contains(c) || separators.Contains(OtherCase(c))) maySeparate_[c] = true;
  for (int e = 0; e < keys.Count(); ++e) {
    const StartStopEntry& entry = keys.Entry(e);
    if (entry.StartLength == 0) continue;
    const bool afterSep = (entry.Options & kwoWholeWord) && !separators.Contains(entry.StartText().front());
    AddKey(entry.StartMatch(), afterSep);
  }
  PlanQuickTest();
  return true;
}

void TStartKeyFilter::AddKey(std::u16string_view match, bool afterSep) {
  uint8_t where = afterSep ? kAfterSep : kAnywhere;
  if (match.size() <= 2) {
    where = afterSep ? kShortAfterSep : kShortAnywhere;
  } else if (compareLong_ && longKeys_.size() < kMaxLongKeys) {
    longKeys_.push_back(LongKey{std::u16string(match), afterSep});
  } else {
    compareLong_ = false;  // the pair alone decides for every key
  }
  // Text outside ASCII may fold to any key unit; ASCII text folds to its other case at most.
  for (const char16_t first : {match[0], OtherCase(match[0]), static_cast<char16_t>(kOther)}) {
    if (match.size() == 1) {
      for (unsigned next = 0; next <= kNoUnit; ++next) Mark(first, next, where);
      continue;
    }
    for (const char16_t next : {match[1], OtherCase(match[1]), static_cast<char16_t>(kOther)})
      Mark(first, IndexOf(next), where);
  }
}

void TStartKeyFilter::Mark(char16_t first, unsigned next, uint8_t where) {
  // A key unit outside ASCII is met only by text outside ASCII.
  const unsigned at = IndexOf(first);
  mayBegin_[at] = true;
  pairs_[at][next] |= where;
}

void TStartKeyFilter::PlanQuickTest() {
  quick_ = QuickTest{};
  for (char16_t c = 0; c < kOther; ++c) {
    if (!mayBegin_[c]) continue;
    const auto unit = static_cast<char16_t>(c | 0x20);
    const auto known = quick_.Units.begin() + static_cast<std::ptrdiff_t>(quick_.Count);
    if (std::find(quick_.Units.begin(), known, unit) != known) continue;
    if (quick_.Count == quick_.Units.size()) {
      quick_.Count = 0;  // too many units to test at once: every position is tried
      return;
    }
    quick_.Units[quick_.Count++] = unit;
  }
  for (size_t t = 0; t < quick_.Wanted.size(); ++t) quick_.Wanted[t].fill(quick_.Units[t < quick_.Count ? t : 0]);
  quick_.Other = mayBegin_[kOther];
  quick_.On = quick_.Count > 0 || quick_.Other;
}

bool TStartKeyFilter::PairStartsAt(std::u16string_view text, size_t i, uint8_t pair) const {
  // The paragraph start counts as a separator.
  const bool afterSep = i == 0 || maySeparate_[IndexOf(text[i - 1])];
  const uint8_t fits =
      pair & (afterSep ? kAnywhere | kAfterSep | kShortAnywhere | kShortAfterSep : kAnywhere | kShortAnywhere);
  if ((fits & (kShortAnywhere | kShortAfterSep)) != 0) return true;
  return fits != 0 && (!compareLong_ || LongKeyAt(text, i, afterSep));
}

#if defined(__SSE2__)
template <size_t Slots>
size_t TStartKeyFilter::QuickFirstStart(std::u16string_view text) const {
  const size_t n = text.size();
  // Every step makes Slots comparisons, so that the compiler unrolls them.
  auto wanted = [this](size_t t) { return _mm_load_si128(reinterpret_cast<const __m128i*>(quick_.Wanted[t].data())); };
  const __m128i setBit5 = _mm_set1_epi16(0x20);
  const __m128i asciiBits = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i none = _mm_setzero_si128();
  // Bit pairs of the units at `at` … at + 7 where a key may begin.
  auto mayAt = [&](size_t at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i lowered = _mm_or_si128(units, setBit5);
    __m128i may = quick_.Count > 0 ? _mm_cmpeq_epi16(lowered, wanted(0)) : none;
    for (size_t t = 1; t < Slots; ++t) may = _mm_or_si128(may, _mm_cmpeq_epi16(lowered, wanted(t)));
    if (quick_.Other)
      may =
          _mm_or_si128(may, _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(units, asciiBits), none), _mm_set1_epi16(-1)));
    return static_cast<unsigned>(_mm_movemask_epi8(may));
  };
  // Two mask bits per unit.
  auto firstIn = [&](size_t at, unsigned mask) {
    for (; mask != 0; mask &= mask - 1, mask &= mask - 1) {
      const size_t i = at + static_cast<size_t>(std::countr_zero(mask) / 2);
      if (StartsAt(text, i)) return i;
    }
    return std::u16string_view::npos;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if (const size_t found = firstIn(i, mayAt(i)); found != std::u16string_view::npos) return found;
  if (i == n) return std::u16string_view::npos;
  // The last units: the last eight again, less those already passed.
  const size_t at = n - 8;
  return firstIn(at, mayAt(at) & ~((1u << (2 * (i - at))) - 1));
}
#endif

size_t TStartKeyFilter::FirstStart(std::u16string_view text) const {
#if defined(__SSE2__)
  // Most paragraphs hold no unit that can begin a key.
  if (quick_.On && text.size() >= 8) switch ((quick_.Count + 1) / 2) {
      case 0:
      case 1: return QuickFirstStart<2>(text);
      case 2: return QuickFirstStart<4>(text);
      case 3: return QuickFirstStart<6>(text);
      default: return QuickFirstStart<8>(text);
    }
#endif
  for (size_t i = 0; i < text.size(); ++i)
    if (StartsAt(text, i)) return i;
  return std::u16string_view::npos;
}

bool TStartKeyFilter::LongKeyAt(std::u16string_view text, size_t i, bool afterSep) const {
  for (const LongKey& key : longKeys_) {
    if (key.AfterSep && !afterSep) continue;
    if (text.size() - i < key.Match.size()) continue;
    bool fits = true;
    for (size_t j = 0; j < key.Match.size() && fits; ++j) {
      const char16_t t = text[i + j];
      const char16_t u = key.Match[j];
      fits = t >= kOther || t == u || t == OtherCase(u);
    }
    if (fits) return true;
  }
  return false;
}

}  // namespace qm::scan
