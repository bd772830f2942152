// Starting the benchmark program again as a child, and the first load in a fresh process.
#include "bench/FreshProcess.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/WholeFile.h"
#include "bench/BenchInput.h"
#include "editor/control/PlusMemoU.h"
#include "editor/control/StringsViews.h"
#include "platform/CodePage.h"

namespace qm::bench {

std::vector<double> RunFreshChild(const char* variable) {
  char path[] = "/tmp/qm-bench-script-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  const std::string& bytes = ScriptBytes();
  // write may accept fewer bytes than asked. A short write counts as failure, so no child measures
  // a truncated script.
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  std::vector<double> numbers;
  if (written) numbers = RunChild(variable, path);
  // RunChild returns only after pclose has waited for the child, so the file is no longer needed.
  unlink(path);
  return numbers;
}

std::vector<double> RunChild(const char* variable, const std::string& value) {
  std::vector<double> numbers;
  // The process id is written out because /proc/self/exe, resolved by the shell that popen starts,
  // would name the shell's own program.
  const std::string command = std::string(variable) + "=" + value + " /proc/" + std::to_string(getpid()) + "/exe";
  if (FILE* child = popen(command.c_str(), "r")) {
    for (double n; std::fscanf(child, "%lf", &n) == 1;) numbers.push_back(n);
    // A failing exit status discards numbers already read, so partial output cannot pass for a
    // result.
    if (pclose(child) != 0) numbers.clear();
  }
  return numbers;
}

int MeasureFirstLoadChild(const char* scriptPath) {
  const std::string bytes = ReadWholeFile(scriptPath);
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  TPlusMemoU memo;
  const auto loadStart = Clock::now();
  memo.Lines().LoadFromBytes(bytes);
  const double load = ms(Clock::now() - loadStart);
  const auto decodeStart = Clock::now();
  const std::u16string wide = AnsiToWide(bytes);
  const double decode = ms(Clock::now() - decodeStart);
  // RunChild reads these back in this order: load time, decode time, paragraphs, UTF-16 units.
  std::printf("%.3f %.3f %d %zu\n", load, decode, memo.ParagraphCount(), wide.size());
  return 0;
}

}  // namespace qm::bench
