// Keyword matching: the literal search and the hash index that must find exactly the same matches.
#include "editor/highlight/KeywordPass.h"

#include <algorithm>

#include "editor/highlight/KeyOptions.h"

namespace qm {

// Finds where the keywords of a list occur in one paragraph, in two ways that must agree match for
// match. The KeywordStretch overloads turn absolute positions into the paragraph-relative window
// that both searches obey. FindKeywordsLiteral scans the text once per entry, while TKeywordIndex
// hashes the whole-word keys, looks the paragraph's words up and leaves the remaining keys to the
// same scan. Since the index keeps positions in the list and not the keys, Prepare has to run with
// the same list and separators before Find.
TKeywordStretch KeywordStretch(const TParagraphsList& paragraphs, int par, int32_t from, int32_t to,
                               int32_t maxKeyLength) {
  return KeywordStretch(paragraphs, par, paragraphs.ParagraphOfPosition(from), paragraphs.ParagraphOfPosition(to), from,
                        to, maxKeyLength);
}

TKeywordStretch KeywordStretch(const TParagraphsList& paragraphs, int par, int fromPar, int toPar, int32_t from,
                               int32_t to, int32_t maxKeyLength) {
  // Example: a paragraph starting at 100 with length 50, from 120, to 130 and maxKeyLength 8 gives
  // Start 11, End 38, SearchFrom 20 and Cut 30. The longest key is then searched from 12, one past
  // Start, so its whole-word test still sees the real character before it.
  return KeywordStretch(paragraphs.StartOffset(par), paragraphs.Length(par), par, fromPar, toPar, from, to,
                        maxKeyLength);
}

namespace {

// A negative SearchFrom marks a paragraph after the first one of the pass, which is searched from
// Start. Otherwise, SearchFrom 20 and a key of 3 begin at 17, so a match ending right at 20 is
// still found.
int32_t SearchStart(const TKeywordStretch& s, int32_t keyLength) {
  return s.SearchFrom < 0 ? s.Start : std::max(s.Start, s.SearchFrom - keyLength);
}

bool WholeWordAt(const TCharSet& separators, std::u16string_view text, const TKeywordStretch& s, int32_t at,
                 int32_t length) {
  // The stretch's edges count as word boundaries whatever character lies beyond them; testing for
  // Start first also keeps at - 1 from going below 0.
  const bool before = at == s.Start || separators.Contains(text[static_cast<size_t>(at - 1)]);
  const int32_t end = at + length;
  const bool after =
      end == s.End || (end < static_cast<int32_t>(text.size()) && separators.Contains(text[static_cast<size_t>(end)]));
  return before && after;
}

}  // namespace

void FindKeywordEntry(const KeywordEntry& e, int index, const TCharSet& separators, std::u16string_view plain,
                      std::u16string_view hay, const TKeywordStretch& s, std::vector<TKeywordMatch>& out) {
  const int32_t klen = e.KeyLength;
  const std::u16string_view key = e.MatchKey;
  // The text is cut so that only matches starting at or before Cut are found.
  const int32_t limit = std::min<int32_t>(s.End, s.Cut + klen);
  int32_t i = SearchStart(s, klen);
  // Needs KeyLength above 0, which KeywordSearchable ensures: with an empty key i would never
  // advance.
  while (i + klen <= limit) {
    // With Cut 10 and a key of 3 the view ends at 13, so the last possible match starts at 10.
    const size_t at = hay.substr(0, static_cast<size_t>(limit)).find(key, static_cast<size_t>(i));
    if (at == std::u16string_view::npos) break;
    const auto pos = static_cast<int32_t>(at);
    if (!(e.Options & kwoWholeWord) || WholeWordAt(separators, plain, s, pos, klen))
      out.push_back(TKeywordMatch{index, pos, klen});
    // Occurrences that fail the whole-word test are stepped over in full too. Matches of one entry
    // never overlap: "aa" in "aaaa" is found at 0 and 2.
    i = pos + klen;
  }
}

bool KeywordSearchable(const KeywordEntry& e) { return e.ContextNum != 0 && e.KeyLength > 0; }

std::vector<TKeywordMatch> FindKeywordsLiteral(const TKeywordList& list, const TCharSet& separators,
                                               scan::TParagraphText& text, const TKeywordStretch& stretch) {
  std::vector<TKeywordMatch> out;
  const std::u16string_view plain = text.Plain();
  for (int i = 0; i < list.Count(); ++i) {
    const KeywordEntry& e = list.Entry(i);
    if (!KeywordSearchable(e)) continue;
    // Offsets found in the folded text are used on the plain text as well, so folding must keep
    // every character at its place.
    const std::u16string_view hay = (e.Options & kwoMatchCase) ? plain : text.Folded(list.UpperCaseType());
    FindKeywordEntry(e, i, separators, plain, hay, stretch, out);
  }
  return out;
}

void TKeywordIndex::Table::Build(const std::vector<std::pair<std::u16string_view, int>>& keys) {
  TKeyTable::Build(keys, 16, [](uint64_t hash, std::u16string_view, uint32_t first, uint32_t count) {
    return Slot{hash, first, count};
  });
}

const TKeywordIndex::Slot* TKeywordIndex::Table::Find(const TKeywordList& list, uint64_t hash,
                                                      std::u16string_view key) const {
  if (!MayHold(hash)) return nullptr;
  // Linear probing that wraps round through Mask; it ends only at a match or an empty slot, so the
  // table must keep one free.
  for (size_t at = hash & Mask;; at = (at + 1) & Mask) {
    const Slot& slot = Slots[at];
    if (slot.Count == 0) return nullptr;
    // Equal hashes don't prove equal keys, so the text decides. The entries of a slot share one
    // key, hence the first stands for them all.
    if (slot.Hash == hash && list.Entry(Payloads[slot.First]).MatchKey == key) return &slot;
  }
}

void TKeywordIndex::Rebuild(const TKeywordList& list, const TCharSet& separators) {
  list_ = &list;
  changeCount_ = list.ChangeCount();
  separators_ = separators;
  built_ = true;
  direct_.clear();
  minLength_ = INT32_MAX;
  // Stays 0 when no key gets hashed, which makes Find skip the word lookup.
  maxLength_ = 0;
  std::vector<std::pair<std::u16string_view, int>> exact;
  std::vector<std::pair<std::u16string_view, int>> folded;
  for (int i = 0; i < list.Count(); ++i) {
    const KeywordEntry& e = list.Entry(i);
    if (!KeywordSearchable(e)) continue;
    const bool hasSeparator =
        std::any_of(e.MatchKey.begin(), e.MatchKey.end(), [&](char16_t c) { return separators.Contains(c); });
    // Such keys may begin inside a word or span several: with "-" as separator, "a-b" equals
    // neither of the words "a" and "b".
    if (!(e.Options & kwoWholeWord) || hasSeparator) {
      direct_.push_back(i);
      continue;
    }
    // A whole word without separators can only be one word of the paragraph.
    ((e.Options & kwoMatchCase) ? exact : folded).emplace_back(e.MatchKey, i);
    minLength_ = std::min(minLength_, e.KeyLength);
    maxLength_ = std::max(maxLength_, e.KeyLength);
  }
  exact_.Build(exact);
  folded_.Build(folded);
}

void TKeywordIndex::Find(const TKeywordList& list, const TCharSet& separators, scan::TParagraphText& text,
                         const TKeywordStretch& s, std::vector<TKeywordMatch>& out) const {
  out.clear();
  const std::u16string_view plain = text.Plain();
  const bool haveExact = !exact_.Empty() && maxLength_ > 0;
  if (maxLength_ > 0) {
    const std::u16string_view folded = text.Folded(list.UpperCaseType());
    auto look = [&](const Table& table, std::u16string_view hay, uint64_t hash, int32_t at, int32_t length) {
      const Slot* slot = table.Find(list, hash, hay.substr(static_cast<size_t>(at), static_cast<size_t>(length)));
      if (slot == nullptr) return;
      // Entries with the same key each report their own match, as in the literal search.
      for (uint32_t n = 0; n < slot->Count; ++n) {
        const int index = table.Payloads[slot->First + n];
        const KeywordEntry& e = list.Entry(index);
        // Applies the bounds of FindKeywordEntry, since the words come from the whole paragraph
        // and not just from the stretch.
        if (at < SearchStart(s, e.KeyLength) || at > s.Cut) continue;
        if (at + e.KeyLength > std::min<int32_t>(s.End, s.Cut + e.KeyLength)) continue;
        if (!WholeWordAt(separators, plain, s, at, e.KeyLength)) continue;
        out.push_back(TKeywordMatch{index, at, e.KeyLength});
      }
    };
    const bool haveFolded = !folded_.Empty();
    for (const scan::TParagraphText::Word& w : text.Words(separators, list.UpperCaseType(), haveExact)) {
      // The stretch bounds words like separators do.
      const int32_t a = std::max(w.Start, s.Start);
      const int32_t b = std::min(w.Start + w.Length, s.End);
      if (b <= a || b - a < minLength_ || b - a > maxLength_) continue;
      // The stored hashes cover the full word. A word at 8 to 14 clipped by Start 11 leaves 11 to
      // 14, whose hash must be computed afresh.
      const bool whole = a == w.Start && b == w.Start + w.Length;
      const auto len = static_cast<size_t>(b - a);
      if (haveExact) {
        const uint64_t hash = whole ? w.PlainHash : scan::HashUnits(plain.data() + a, len);
        if (exact_.MayHold(hash)) look(exact_, plain, hash, a, b - a);
      }
      if (haveFolded) {
        const uint64_t hash = whole ? w.FoldedHash : scan::HashUnits(folded.data() + a, len);
        if (folded_.MayHold(hash)) look(folded_, folded, hash, a, b - a);
      }
    }
  }
  for (int index : direct_) {
    const KeywordEntry& e = list.Entry(index);
    const std::u16string_view hay = (e.Options & kwoMatchCase) ? plain : text.Folded(list.UpperCaseType());
    FindKeywordEntry(e, index, separators, plain, hay, s, out);
  }
  // The pass applies entries in list order, each entry's matches left to right.
  if (out.size() < 2) return;
  // Matches arrive in word order, followed by those of the direct entries. No two share both entry
  // and offset, so the order is fully determined.
  std::sort(out.begin(), out.end(), [](const TKeywordMatch& a, const TKeywordMatch& b) {
    return a.Entry != b.Entry ? a.Entry < b.Entry : a.Offset < b.Offset;
  });
}

}  // namespace qm
