// Input of the benchmarks, cached per size.
#include "bench/BenchInput.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "bench/ScriptGenerator.h"
#include "bench/VariedScriptGenerator.h"

namespace qm::bench {

// Unset, empty and "repeating" all give false, and a value other than "varied" throws, so a
// misspelt name cannot quietly measure the wrong input.
bool VariedInput() {
  const char* generator = std::getenv("QM_BENCH_GENERATOR");
  if (generator == nullptr || *generator == 0 || std::string_view(generator) == "repeating") return false;
  if (std::string_view(generator) == "varied") return true;
  throw std::runtime_error("QM_BENCH_GENERATOR is \"repeating\" or \"varied\"");
}

size_t DefaultLines() {
  const char* text = std::getenv("QM_BENCH_LINES");
  if (text == nullptr || *text == 0) return 1000000;
  char* end = nullptr;
  const unsigned long long lines = std::strtoull(text, &end, 10);
  // strtoull stops at the first character it cannot use, so "10k" leaves end at "k" and throws.
  // Text without digits gives 0 and an overflowing number saturates far above the bound, so both
  // throw too.
  if (*end != 0 || lines == 0 || lines > 100000000)
    throw std::runtime_error("QM_BENCH_LINES is a number of lines, 1 to 100,000,000");
  return static_cast<size_t>(lines);
}

const std::string& ScriptBytes(size_t lines) {
  static std::map<size_t, std::string> cache;
  // A named file is cached under key 0, so every requested size shares that one entry.
  if (const char* path = std::getenv("QM_BENCH_SCRIPT"); path != nullptr && *path != 0) lines = 0;
  auto it = cache.find(lines);
  if (it != cache.end()) return it->second;
  std::string bytes;
  if (lines == 0) {
    std::ifstream in(std::getenv("QM_BENCH_SCRIPT"), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read QM_BENCH_SCRIPT");
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  } else if (VariedInput()) {
    bytes = GenerateVariedScript(lines);
  } else {
    bytes = GenerateScript(lines);
  }
  // Inserting into a map leaves references to its other elements valid, so callers may keep this
  // one.
  return cache.emplace(lines, std::move(bytes)).first->second;
}

}  // namespace qm::bench
