// The chain's combined keyword index: built from the members' lists, searched once per paragraph.
#include "editor/highlight/ChainKeywordIndex.h"

#include <algorithm>

#include "editor/highlight/KeyOptions.h"
#include "editor/highlight/TextUnits.h"

namespace qm {

// Finds the keywords of several highlighters in one walk over a paragraph's words. Prepare
// compares the members with what the last build recorded and calls Rebuild only on a difference.
// Rebuild sends each searchable key to a case-sensitive table, a folded table or its member's
// direct entries. Find looks the words up in the tables, searches the direct entries one by one
// and orders each member's matches. It reads through list pointers and key views that Rebuild
// kept, so after a list change Prepare must run before Find.
void TChainKeywordIndex::Table::Build(const std::vector<std::pair<std::u16string_view, Owner>>& keys) {
  TKeyTable::Build(keys, 17, [](uint64_t hash, std::u16string_view key, uint32_t first, uint32_t count) {
    return Slot{hash, key, first, count};
  });
}

const TChainKeywordIndex::Slot* TChainKeywordIndex::Table::Find(uint64_t hash, std::u16string_view key) const {
  // Linear probing from the hash's home slot, wrapping at the end of the table. Only a hit or an
  // empty slot ends the loop, so the table must keep at least one slot empty.
  for (size_t at = hash & Mask;; at = (at + 1) & Mask) {
    const Slot& slot = Slots[at];
    if (slot.Count == 0) return nullptr;
    if (slot.Hash == hash && slot.Key.size() == key.size() && scan::SameUnits(slot.Key.data(), key.data(), key.size()))
      return &slot;
  }
}

bool TChainKeywordIndex::Current(const Member* members, int count, const TCharSet& separators,
                                 TpmUpperCase upperCase) const {
  // The count goes first: it starts at -1, so a first call rebuilds, and seen_ holds current
  // records only up to count_.
  if (count != count_ || upperCase != upperCase_) return false;
  for (int m = 0; m < count; ++m) {
    const Seen& s = seen_[static_cast<size_t>(m)];
    if (s.List != members[m].List || s.Searched != members[m].Searched ||
        s.ChangeCount != members[m].List->ChangeCount())
      return false;
  }
  return separators == separators_;
}

void TChainKeywordIndex::Prepare(const Member* members, int count, const TCharSet& separators, TpmUpperCase upperCase) {
  if (!Current(members, count, separators, upperCase)) Rebuild(members, count, separators, upperCase);
}

void TChainKeywordIndex::Rebuild(const Member* members, int count, const TCharSet& separators, TpmUpperCase upperCase) {
  count_ = count;
  separators_ = separators;
  upperCase_ = upperCase;
  // Starting values that the first hashed key replaces. Without one maxLength_ stays 0, and Find
  // skips the word lookup.
  minLength_ = INT32_MAX;
  maxLength_ = 0;
  std::vector<std::pair<std::u16string_view, Owner>> exact;
  std::vector<std::pair<std::u16string_view, Owner>> folded;
  for (int m = 0; m < count; ++m) {
    const TKeywordList& list = *members[m].List;
    seen_[static_cast<size_t>(m)] = Seen{&list, list.ChangeCount(), members[m].Searched};
    std::vector<int>& direct = direct_[static_cast<size_t>(m)];
    direct.clear();
    if (!members[m].Searched) continue;
    for (int i = 0; i < list.Count(); ++i) {
      const KeywordEntry& e = list.Entry(i);
      if (!KeywordSearchable(e)) continue;
      const bool hasSeparator =
          std::any_of(e.MatchKey.begin(), e.MatchKey.end(), [&](char16_t c) { return separators.Contains(c); });
      // A part-word key can sit inside a word, and a key holding a separator crosses a word
      // boundary, so neither can be looked up as one word. With '.' as a separator, whole word
      // "end" is hashed while "end." goes to direct_.
      if (!(e.Options & kwoWholeWord) || hasSeparator) {
        direct.push_back(i);
        continue;
      }
      // A whole word without separators can only be one word of the paragraph.
      ((e.Options & kwoMatchCase) ? exact : folded).emplace_back(e.MatchKey, Owner{static_cast<uint32_t>(m), i});
      minLength_ = std::min(minLength_, e.KeyLength);
      maxLength_ = std::max(maxLength_, e.KeyLength);
    }
  }
  exact_.Build(exact);
  folded_.Build(folded);
}

void TChainKeywordIndex::Find(scan::TParagraphText& text,
                              std::array<std::vector<TKeywordMatch>, kMaxMembers>& out) const {
  for (int m = 0; m < count_; ++m) out[static_cast<size_t>(m)].clear();
  const std::u16string_view plain = text.Plain();
  const auto length = static_cast<int32_t>(plain.size());
  const TKeywordStretch whole{0, length, -1, length};
  if (maxLength_ > 0) {
    const std::u16string_view folded = text.Folded(upperCase_);
    const bool haveExact = !exact_.Empty();
    const bool haveFolded = !folded_.Empty();
    // A word of the split is whole by its making: its neighbours are
    // separators of this same set, or the paragraph's ends.
    auto look = [&](const Table& table, std::u16string_view hay, uint64_t hash, int32_t at, int32_t len) {
      const Slot* slot = table.Find(hash, std::u16string_view(hay.data() + at, static_cast<size_t>(len)));
      if (slot == nullptr) return;
      // One key may belong to several lists: if members 0 and 2 both list "begin", the slot has
      // Count 2 and the same word lands in out[0] and out[2].
      for (uint32_t n = 0; n < slot->Count; ++n) {
        const Owner& o = table.Payloads[slot->First + n];
        out[o.Member].push_back(TKeywordMatch{o.Entry, at, len});
      }
    };
    for (const scan::TParagraphText::Word& w : text.Words(separators_, upperCase_, haveExact)) {
      // Keys "if" and "while" give the bounds 2 and 5, so a word of 9 units is dropped before
      // either table is asked.
      if (w.Length < minLength_ || w.Length > maxLength_) continue;
      if (haveExact && exact_.MayHold(w.PlainHash)) look(exact_, plain, w.PlainHash, w.Start, w.Length);
      if (haveFolded && folded_.MayHold(w.FoldedHash)) look(folded_, folded, w.FoldedHash, w.Start, w.Length);
    }
  }
  for (int m = 0; m < count_; ++m) {
    std::vector<TKeywordMatch>& matches = out[static_cast<size_t>(m)];
    const TKeywordList& list = *seen_[static_cast<size_t>(m)].List;
    for (int index : direct_[static_cast<size_t>(m)]) {
      const KeywordEntry& e = list.Entry(index);
      const std::u16string_view hay = (e.Options & kwoMatchCase) ? plain : text.Folded(upperCase_);
      FindKeywordEntry(e, index, separators_, plain, hay, whole, matches);
    }
    if (matches.size() < 2) continue;
    if (!direct_[static_cast<size_t>(m)].empty()) {
      // Matches may overlap: list order, each entry's matches left to right.
      std::sort(matches.begin(), matches.end(), [](const TKeywordMatch& a, const TKeywordMatch& b) {
        return a.Entry != b.Entry ? a.Entry < b.Entry : a.Offset < b.Offset;
      });
      continue;
    }
    // Words only: they came in text order, a word's entries in list order
    // unless both tables hold the word.
    auto textOrder = [](const TKeywordMatch& a, const TKeywordMatch& b) {
      return a.Offset != b.Offset ? a.Offset < b.Offset : a.Entry < b.Entry;
    };
    // The exact table is asked first, so a word that matches folded entry 2 and exact entry 5
    // arrives as 5, 2 and needs the sort.
    if (!std::is_sorted(matches.begin(), matches.end(), textOrder))
      std::sort(matches.begin(), matches.end(), textOrder);
  }
}

}  // namespace qm

namespace qm::scan {

int TChainKeywordPlan::EnclosingLevelOf(uint32_t styleId, const TDynInfo& style, int base, const TStartStopKeyList* own,
                                        TScanHost& host) {
  // A clash overwrites the slot: with 16 slots and base 0, styles 5 and 21 share slot 5. The slot
  // therefore keeps style, base and own to tell a hit from a clash.
  Enclosing& slot = enclosings_[(styleId ^ static_cast<uint32_t>(base)) % enclosings_.size()];
  if (slot.Style != styleId || slot.Base != base || slot.Own != own)
    slot = Enclosing{styleId, base, own, EnclosingLevel(style, base, own, host)};
  return slot.Level;
}

}  // namespace qm::scan
