// Where the stop keys of the spans that run over many paragraphs first stand whole in a paragraph.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/Types.h"

namespace qm {

class TStartStopKeyList;

namespace scan {

class TParagraphText;
class TScanHost;

// The first place where key stands in hay (the paragraph as compared), with
// a separator in plain before it (needBefore) and after it (needAfter) where
// the paragraph does not begin or end there; npos when there is none.
size_t FindWholeStop(std::u16string_view plain, std::u16string_view hay, std::u16string_view key, bool needBefore,
                     bool needAfter, const TCharSet& separators);

// A block span (begin … end) is searched for its stop key in every paragraph
// inside it, nearly always in vain. The look-ahead thread finds ahead where
// each such key first stands whole in a paragraph, so that the catch-up can
// pass over the search where it does not stand at all, or take the place
// found where it lies in the search's window.
//
// Only the keys of spans that may run past their paragraph are taken (a span
// that ends with its paragraph is searched only where it opens), and only
// the first few distinct ones. A key that is a whole word is looked for among
// the words the keyword lookup split the paragraph into, which costs the
// thread little; any other is searched for. Built for one catch-up, like the
// start-key filter: the keys and their separators are copied, and only chains
// whose passes read nothing but the text qualify.
class TStopKeyProbe {
 public:
  static constexpr size_t kMaxKeys = 4;
  static constexpr uint32_t kNone = UINT32_MAX;
  using Places = std::array<uint32_t, kMaxKeys>;

  // Takes the keys of the host's own list and of its chain; false when there
  // is none to take or the chain does not qualify.
  bool Build(TScanHost& host);
  // The first place of each key in the text (kNone where it stands nowhere).
  void Find(TParagraphText& text, Places& at) const;
  // The key that serves entry e of list, or -1 when none does.
  int KeyOf(const TStartStopKeyList* list, int e) const;

 private:
  struct Key {
    std::u16string Match;
    bool MatchCase;
    TpmUpperCase Type;
    bool NeedBefore;
    bool NeedAfter;
    TCharSet Separators;
    // A key without separators that must stand between them can only be one
    // of the words the separators split the paragraph into.
    bool OneWord;
    bool operator==(const Key&) const = default;
  };
  static size_t FindWord(TParagraphText& text, const Key& key);
  bool AddList(TStartStopKeyList& keys, const TCharSet& separators);

  std::vector<Key> keys_;
  struct ListKeys {
    const TStartStopKeyList* List;
    std::vector<int8_t> Key;  // per entry
  };
  std::vector<ListKeys> lists_;
};

}  // namespace scan
}  // namespace qm
