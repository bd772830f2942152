// The words of a paragraph that are numbers, found from its text alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/store/Types.h"

namespace qm::scan {

// A word of a paragraph that is a number: its first unit and the unit after it.
struct TNumberWord {
  int32_t Start;
  int32_t End;
};

// Whether a word is a number: a digit then digits, or "$" then hexadecimal digits.
bool IsNumberWord(std::u16string_view word);

// The words that are numbers, left to right, among those of text that begin
// at `first` (a word's start) or later and before `end`; a word runs to the
// next separator, past `end` if need be. Only at a unit that is a digit or
// "$" can such a word begin, and those are searched eight at a time.
void FindNumberWords(std::u16string_view text, const TCharTable& separators, int32_t first, int32_t end,
                     std::vector<TNumberWord>& out);

}  // namespace qm::scan
