// Finding the number words of a paragraph.
#include "editor/highlight/NumberWords.h"

#include <algorithm>

#include "editor/highlight/TextUnits.h"

namespace qm::scan {
namespace {

// Picks decimal and $-hexadecimal words out of a text: the search jumps from one digit or "$" to
// the next, drops hits inside a word, and has IsNumberWord judge the word up to its separator.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

bool IsNumberWord(std::u16string_view word) {
  if (word.empty()) return false;
  if (IsDigit(word[0])) return std::all_of(word.begin() + 1, word.end(), IsDigit);
  // A lone "$" passes too, since all_of over no units is true.
  if (word[0] == u'$') return std::all_of(word.begin() + 1, word.end(), IsHexDigit);
  return false;
}

void FindNumberWords(std::u16string_view text, const TCharTable& separators, int32_t first, int32_t end,
                     std::vector<TNumberWord>& out) {
  out.clear();
  const auto length = static_cast<int32_t>(text.size());
  end = std::min(end, length);
  if (end <= first) return;
  auto isSeparator = [&](int32_t i) { return separators.Contains(text[static_cast<size_t>(i)]); };
  const std::u16string_view stretch = text.substr(0, static_cast<size_t>(end));
  for (size_t at = FindDigitOrDollar(stretch, static_cast<size_t>(first)); at != std::u16string_view::npos;
       at = FindDigitOrDollar(stretch, at + 1)) {
    const auto c = static_cast<int32_t>(at);
    // The unit at first counts as a word's start unchecked; later, the 1 of "x12" is dropped
    // because x is no separator.
    if (isSeparator(c) || (c > first && !isSeparator(c - 1))) continue;
    int32_t j = c + 1;
    while (j < length && !isSeparator(j)) ++j;
    if (IsNumberWord(text.substr(static_cast<size_t>(c), static_cast<size_t>(j - c)))) out.push_back({c, j});
    // In "12 $F" the first word gives j = 2, so the search resumes at 3.
    at = static_cast<size_t>(j);  // a separator or the end
  }
}

}  // namespace qm::scan
