// Options, the plan of inputs and outputs, and the run of quillmark-export, one message line per failure.
#include "tools/ExportCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "app/chain/ChainConfig.h"
#include "editor/highlight/StoredConfig.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "platform/IniFile.h"
#include "platform/Stream.h"
#include "platform/XmlDom.h"
#include "tools/CommandLine.h"
#include "tools/ScriptExporter.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Exports scripts as RTF in two stages: first every input is paired with an output path, then the
// pairs are carried out one by one. Run parses the options, builds one exporter from the
// vocabulary, settings and chain configuration, lets Plan fill the job list, and hands both to
// RunJobs. Trouble before the jobs start ends the run with the usage status, except for a folder
// that cannot be walked. That, like a failing job, goes through Fail, which prints a line and sets
// failed_ while the rest continues.
constexpr const char* kProgram = "quillmark-export";
constexpr const char* kVersion = QM_VERSION;
// Batches of this many scripts or more show a progress line on a terminal.
constexpr size_t kLongBatch = 2;

constexpr const char* kUsage =
    "Usage: quillmark-export [--data DIR] [--settings FILE] [-o OUT] INPUT...\n"
    "Write Quillmark scripts as RTF, coloured as the editor's \"save as RTF\" colours them.\n"
    "\n"
    "  INPUT            a script (8-bit Windows-1251 text) or a folder of scripts\n"
    "  -o, --output OUT one script: the RTF file, or - for standard output;\n"
    "                   several scripts or a folder: the output folder (made when\n"
    "                   missing), one NAME.rtf per script, subfolders kept;\n"
    "                   without -o each script's RTF goes beside it as NAME.rtf\n"
    "  --data DIR       the folder holding scriptitems.xml (default: data, else\n"
    "                   the installed data folder when data/ has none)\n"
    "  --settings FILE  the settings file for the editor font, background and\n"
    "                   colours (default: Quillmark.ini in $XDG_CONFIG_HOME or\n"
    "                   ~/.config when it exists, else the editor's defaults)\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when every script was written, 1 when any could not be\n"
    "(the others are still written), 2 for a usage error or an unreadable\n"
    "vocabulary or settings file. An output file is written whole or not at all.\n"
    "A NUL byte in a script becomes a space, as in the editor, with a warning.\n";

// An empty optional means the option was not given, which is not the same as giving the default: a
// settings file named by the user must be readable, while a missing default one is passed over.
struct TOptions {
  std::optional<std::string> Data;  // the folder of scriptitems.xml; "data" when not given
  std::optional<std::string> Settings;
  std::optional<std::string> Output;
  std::vector<std::string> Inputs;
  bool Help = false;
  bool Version = false;
};

// One script and where its RTF goes. Plan settles the path, but clashes between jobs are found
// only in RunJobs.
struct TJob {
  std::string Input;
  std::string Output;  // "-": standard output
};

// State of a single run. Messages and the progress line share err_, so messages about files go
// through Warn or Fail, which wipe the progress line first.
class TCommand {
 public:
  TCommand(std::FILE* out, std::FILE* err, bool progress) : out_(out), err_(err), progress_(progress) {}

  int Run(const std::vector<std::string>& args) {
    TOptions options;
    if (!Parse(args, options)) return kExitUsage;
    if (options.Help) {
      std::fputs(kUsage, out_);
      return kExitOk;
    }
    if (options.Version) {
      std::fprintf(out_, "%s (Quillmark) %s\n", kProgram, kVersion);
      return kExitOk;
    }
    // Built before the folders are walked. MakeExporter reports through Fail, but the status
    // returned here is the usage one, not the one for failed scripts.
    std::unique_ptr<TScriptExporter> exporter = MakeExporter(options);
    if (!exporter) return kExitUsage;
    std::vector<TJob> jobs;
    // False means a usage error only. A folder that cannot be opened sets failed_ and leaves Plan
    // true, so the other inputs are still exported and the run ends with kExitSomeFailed.
    if (!Plan(options, jobs)) return kExitUsage;
    RunJobs(*exporter, jobs);
    return failed_ ? kExitSomeFailed : kExitOk;
  }

 private:
  void Fail(const std::string& file, const std::string& reason) {
    Warn(file, reason);
    failed_ = true;
  }
  // A message about a file that does not fail it.
  void Warn(const std::string& file, const std::string& message) {
    // Without this the message would be appended to the progress text on the same terminal line.
    ClearProgress();
    std::fprintf(err_, "%s: %s: %s\n", kProgram, file.c_str(), message.c_str());
  }

  // Returns false so that Parse and Plan can report and give up in one return statement.
  bool UsageError(const std::string& message) {
    std::fprintf(err_, "%s: %s\nTry '%s --help' for more information.\n", kProgram, message.c_str(), kProgram);
    return false;
  }

  bool Parse(const std::vector<std::string>& args, TOptions& options) {
    cli::TArgs parsed;
    std::string error;
    if (!cli::ParseArgs(args, {{"--output", "-o"}, {"--settings", ""}, {"--data", ""}}, parsed, error))
      return UsageError(error);
    auto value = [&](const char* name) {
      const auto it = parsed.Values.find(name);
      return it == parsed.Values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    options.Output = value("--output");
    options.Settings = value("--settings");
    options.Data = value("--data");
    options.Inputs = std::move(parsed.Inputs);
    options.Help = parsed.Help;
    options.Version = parsed.Version;
    // Tested before the inputs, so that --help and --version need none.
    if (options.Help || options.Version) return true;
    if (options.Inputs.empty()) return UsageError("no input given");
    return true;
  }

  std::unique_ptr<TScriptExporter> MakeExporter(const TOptions& options) {
    TXmlDocument vocabulary;
    std::string file;
    std::string reason;
    if (!cli::LoadVocabularyFile(options.Data ? *options.Data : cli::DefaultDataFolder(), vocabulary, file, reason)) {
      Fail(file, reason);
      return nullptr;
    }
    TEditorSettings settings;
    if (options.Settings) {
      // A file named with --settings has to be readable, otherwise the run stops instead of
      // quietly using default colours.
      if (const std::string reason = cli::CannotRead(*options.Settings); !reason.empty()) {
        Fail(*options.Settings, reason);
        return nullptr;
      }
      settings = ReadEditorSettings(TIniFile(*options.Settings));
    } else {
      const std::string path = SettingsFilePath();
      std::error_code ec;
      // No default settings file is a normal case: settings then keeps its default-constructed
      // values.
      if (fs::exists(path, ec)) settings = ReadEditorSettings(TIniFile(path));
    }
    // Covers both the parsing of the chain configuration and the exporter's construction; an
    // Exception from either becomes a message and a null result.
    try {
      return std::make_unique<TScriptExporter>(ParseStoredConfig(MainChainConfigText()), vocabulary, settings);
    } catch (const Exception& e) {
      Fail("highlighter configuration", e.Message);
      return nullptr;
    }
  }

  // Only the last extension is replaced: a.txt becomes a.rtf, v1.2 becomes v1.rtf, and a name
  // without an extension gains one.
  static std::string RtfName(const fs::path& script) { return fs::path(script).replace_extension(".rtf").string(); }

  static bool IsRtf(const fs::path& file) {
    std::string ext = file.extension().string();
    // Folds case so that A.RTF is skipped as well; unsigned char keeps tolower within its defined
    // range.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".rtf";
  }

  // The scripts of a folder and its subfolders, in name order, skipping
  // hidden entries and RTF files (earlier outputs).
  std::vector<fs::path> ScriptsIn(const fs::path& folder) {
    return cli::FilesIn(folder, IsRtf,
                        [this](const std::string& file, const std::string& reason) { Fail(file, reason); });
  }

  bool Plan(const TOptions& options, std::vector<TJob>& jobs) {
    std::error_code ec;
    // One folder counts as several scripts even if it holds a single file. A path that does not
    // exist counts as a single script and fails later, in ExportOne, with the system's reason.
    const bool single = options.Inputs.size() == 1 && !fs::is_directory(options.Inputs[0], ec);
    if (!single && options.Output && *options.Output == "-")
      return UsageError("'-o -' takes a single script, not several or a folder");
    if (single) {
      const std::string& input = options.Inputs[0];
      std::string output = RtfName(input);
      if (options.Output) {
        output = *options.Output;
        // With an existing folder as -o the script keeps its own name there: src/a.txt with -o out
        // gives out/a.rtf.
        if (output != "-" && fs::is_directory(output, ec))
          output = (fs::path(output) / fs::path(RtfName(input)).filename()).string();
      }
      jobs.push_back({input, output});
      return true;
    }
    // Only something that exists and is not a folder is refused; a missing output folder is made
    // when the first script is written there.
    if (options.Output && fs::exists(*options.Output, ec) && !fs::is_directory(*options.Output, ec))
      return UsageError("'" + *options.Output + "' is not a folder; several scripts need an output folder");
    for (const std::string& input : options.Inputs) {
      if (!fs::is_directory(input, ec)) {
        // Scripts named directly lose their folder under -o: x/a.txt and y/a.txt both lead to
        // out/a.rtf, and RunJobs then refuses the second.
        const fs::path target =
            options.Output ? fs::path(*options.Output) / fs::path(RtfName(input)).filename() : fs::path(RtfName(input));
        jobs.push_back({input, target.string()});
        continue;
      }
      for (const fs::path& script : ScriptsIn(input)) {
        // Scripts found in a folder keep their place below it: for input s with -o out,
        // s/sub/a.txt goes to out/sub/a.rtf.
        const fs::path target = options.Output ? fs::path(*options.Output) / fs::relative(script, input, ec) : script;
        jobs.push_back({script.string(), RtfName(target)});
      }
    }
    return true;
  }

  void RunJobs(const TScriptExporter& exporter, const std::vector<TJob>& jobs) {
    std::map<std::string, std::string> written;  // output -> the input that made it
    // Progress needs both the caller's consent and a batch of at least kLongBatch jobs.
    const bool showProgress = progress_ && jobs.size() >= kLongBatch;
    for (size_t i = 0; i < jobs.size(); ++i) {
      const TJob& job = jobs[i];
      if (showProgress) ShowProgress(i + 1, jobs.size(), job.Input);
      // Standard output has no path to compare, and Plan lets it through for a single script only.
      if (job.Output != "-") {
        std::error_code ec;
        // The weak form also accepts outputs that do not exist yet: it resolves links and dots in
        // the part of the path that exists.
        const fs::path key = fs::weakly_canonical(job.Output, ec);
        // Happens when an RTF file is itself named as input without -o, since RtfName then returns
        // the same path.
        if (fs::weakly_canonical(job.Input, ec) == key) {
          Fail(job.Input, "the output would replace the script itself");
          continue;
        }
        // The path is claimed before the export runs, so it stays with the first script even if
        // that one fails. emplace leaves an existing entry alone, and its value names the earlier
        // input in the message.
        const auto [at, added] = written.emplace(key.string(), job.Input);
        if (!added) {
          Fail(job.Input, "the output " + job.Output + " is already written from " + at->second);
          continue;
        }
      }
      ExportOne(exporter, job);
    }
    // Leaves the terminal line empty for whatever is printed next.
    ClearProgress();
  }

  void ExportOne(const TScriptExporter& exporter, const TJob& job) {
    // Asked first to get a plain system reason before the exporter touches the file.
    if (const std::string reason = cli::CannotRead(job.Input); !reason.empty()) return Fail(job.Input, reason);
    // What fails while the script is read is the script's failure, what
    // fails while the RTF is written the output's.
    std::unique_ptr<TPlusMemoU> memo;
    try {
      memo = exporter.LoadScript(job.Input);
    } catch (const Exception& e) {
      return Fail(job.Input, Reason(e.Message, job.Input));
    } catch (const std::exception& e) {
      return Fail(job.Input, e.what());
    }
    // Goes through Warn, so replaced NUL bytes do not change the exit status.
    if (const int64_t nulls = memo->Paragraphs().ReplacedNulls; nulls > 0)
      Warn(job.Input, std::to_string(nulls) + (nulls == 1 ? " NUL byte" : " NUL bytes") + " replaced by spaces");
    try {
      // Inside the try block, so an exception while the RTF is gathered is reported like one from
      // SaveRtf.
      if (job.Output == "-") return WriteToOut(exporter, *memo);
      const fs::path folder = fs::path(job.Output).parent_path();
      std::error_code ec;
      // A bare file name has an empty parent, for which there is no folder to make. A folder that
      // already exists is no error.
      if (!folder.empty()) fs::create_directories(folder, ec);
      if (ec) return Fail(folder.string(), "cannot create folder: " + ec.message());
      exporter.SaveRtf(*memo, job.Output);
    } catch (const Exception& e) {
      Fail(job.Output, Reason(e.Message, job.Output));
    } catch (const std::exception& e) {
      Fail(job.Input, e.what());
    }
  }

  // Gathered first, so that a failure writes nothing to standard output.
  void WriteToOut(const TScriptExporter& exporter, TPlusMemoU& memo) {
    TMemoryStream rtf;
    exporter.WriteRtf(memo, rtf);
    const auto& bytes = rtf.Bytes();
    // The flush is tested too, since a short write may only show when the buffer is emptied.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0)
      Fail("standard output", std::strerror(errno));
  }

  // "Cannot create file "<path>". <reason>" reads "cannot create file: <reason>".
  static std::string Reason(const std::string& message, const std::string& path) {
    // Fail already prints the path, so it is cut out of the message. A message that does not
    // contain this exact pattern is passed on unchanged.
    const std::string named = " \"" + path + "\". ";
    const size_t at = message.find(named);
    if (at == std::string::npos) return message;
    std::string what = message.substr(0, at);
    // The guard covers a message that begins with the quoted path, which leaves nothing to
    // lower-case.
    if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return what + ": " + message.substr(at + named.size());
  }

  void ShowProgress(size_t done, size_t total, const std::string& input) {
    // Returns to the start of the line and erases it before writing, so a short name leaves no
    // tail of a longer one behind.
    std::fprintf(err_, "\r\033[K%s: %zu/%zu %s", kProgram, done, total, input.c_str());
    // The text has no newline, so a line-buffered stream would hold it back without the flush.
    std::fflush(err_);
    progressShown_ = true;
  }

  void ClearProgress() {
    // With no progress line on show no escape codes are written, which keeps them out of output
    // redirected to a file.
    if (!progressShown_) return;
    std::fputs("\r\033[K", err_);
    progressShown_ = false;
  }

  std::FILE* out_;
  std::FILE* err_;
  bool progress_;
  bool progressShown_ = false;
  // Set by Fail and not cleared during the run, so a single failure settles the exit status.
  bool failed_ = false;
};

}  // namespace

int RunExportCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, bool progress) {
  return TCommand(out, err, progress).Run(args);
}

}  // namespace qm
