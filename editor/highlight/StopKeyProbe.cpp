// The stop-key probe of a long catch-up's look-ahead.
#include "editor/highlight/StopKeyProbe.h"

#include <algorithm>
#include <cstring>

#include "editor/highlight/ExtHilitU.h"
#include "editor/highlight/KeyOptions.h"
#include "editor/highlight/Scan.h"
#include "editor/highlight/ScanHost.h"
#include "editor/highlight/StartStopList.h"
#include "editor/highlight/TextUnits.h"

namespace qm::scan {

size_t FindWholeStop(std::u16string_view plain, std::u16string_view hay, std::u16string_view key, bool needBefore,
                     bool needAfter, const TCharSet& separators) {
  const size_t length = plain.size();
  for (size_t at = FindUnits(hay, key, 0); at != std::u16string_view::npos; at = FindUnits(hay, key, at + 1)) {
    if (needBefore && at > 0 && !separators.Contains(plain[at - 1])) continue;
    if (needAfter && at + key.size() < length && !separators.Contains(plain[at + key.size()])) continue;
    return at;
  }
  return std::u16string_view::npos;
}

bool TStopKeyProbe::Build(TScanHost& host) {
  keys_.clear();
  lists_.clear();
  if (host.OwnStartStopKeysOn() && !AddList(host.OwnStartStopKeys(), host.OwnSeparators())) return false;
  const bool qualifies = EveryInChain(host.Highlighter(), [this](TPlusHighlighterU& h) {
    if (!h.PassesReadTextOnly()) return false;
    TCustomExtHighlighterU* ext = h.AsExtHighlighter();
    // A pass of numbers has no spans; a highlighter switched off searches for none.
    return ext == nullptr || !ext->Active || AddList(ext->StartStopKeys, ext->SeparatorSet());
  });
  return qualifies && !keys_.empty();
}

bool TStopKeyProbe::AddList(TStartStopKeyList& keys, const TCharSet& separators) {
  if (keys.Count() == 0) return true;
  // A routine the program installs may fold any unit to any other, and on its own thread.
  if (keys.UpperCaseType() == pmuUserDefined) return false;
  // The flags the searches read are made as the hooks would make them.
  if (!keys.SeparatorsComputed()) keys.ComputeSeparators(separators);
  ListKeys list{&keys, std::vector<int8_t>(static_cast<size_t>(keys.Count()), -1)};
  for (int e = 0; e < keys.Count(); ++e) {
    const StartStopEntry& entry = keys.Entry(e);
    // Spans that end with their paragraph, or at a separator, are searched only where they open.
    if (entry.StopLength == 0 || entry.StopAtParEnd || entry.ScopeContext == kEndsAtSeparator) continue;
    const std::u16string_view match = entry.StopMatch();
    const bool oneWord = entry.NeedSepBeforeStop && entry.NeedSepAfterStop &&
                         std::none_of(match.begin(), match.end(), [&](char16_t c) { return separators.Contains(c); });
    const Key key{std::u16string(match),
                  (entry.Options & kwoMatchCase) != 0,
                  keys.UpperCaseType(),
                  entry.NeedSepBeforeStop,
                  entry.NeedSepAfterStop,
                  separators,
                  oneWord};
    auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found == keys_.end()) {
      if (keys_.size() == kMaxKeys) continue;
      found = keys_.insert(keys_.end(), key);
    }
    list.Key[static_cast<size_t>(e)] = static_cast<int8_t>(found - keys_.begin());
  }
  lists_.push_back(std::move(list));
  return true;
}

size_t TStopKeyProbe::FindWord(TParagraphText& text, const Key& key) {
  const std::u16string_view hay = key.MatchCase ? text.Plain() : text.Folded(key.Type);
  const size_t length = key.Match.size();
  for (const TParagraphText::Word& w : text.Words(key.Separators, key.Type, false))
    if (static_cast<size_t>(w.Length) == length &&
        std::memcmp(hay.data() + w.Start, key.Match.data(), length * sizeof(char16_t)) == 0)
      return static_cast<size_t>(w.Start);
  return std::u16string_view::npos;
}

void TStopKeyProbe::Find(TParagraphText& text, Places& at) const {
  const std::u16string_view plain = text.Plain();
  for (size_t k = 0; k < keys_.size(); ++k) {
    const Key& key = keys_[k];
    // The words are most often split already, for the keyword lookup; a search of the text costs more.
    size_t place;
    if (key.OneWord && text.HasWords(key.Separators, key.Type, false)) {
      place = FindWord(text, key);
    } else {
      const std::u16string_view hay = key.MatchCase ? plain : text.Folded(key.Type);
      place = FindWholeStop(plain, hay, key.Match, key.NeedBefore, key.NeedAfter, key.Separators);
    }
    at[k] = place == std::u16string_view::npos ? kNone : static_cast<uint32_t>(place);
  }
}

int TStopKeyProbe::KeyOf(const TStartStopKeyList* list, int e) const {
  for (const ListKeys& keys : lists_)
    if (keys.List == list)
      return e >= 0 && static_cast<size_t>(e) < keys.Key.size() ? keys.Key[static_cast<size_t>(e)] : -1;
  return -1;
}

}  // namespace qm::scan
