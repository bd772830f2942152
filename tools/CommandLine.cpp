// The command-line tools' option parser, readable-file test and folder walk.
#include "tools/CommandLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/DataFolderSearch.h"
#include "platform/XmlDom.h"

namespace qm::cli {

namespace fs = std::filesystem;

// Gives the command-line tools one option grammar, one readability test and one way to find the
// vocabulary and the scripts. ParseArgs knows only help, version and the value options its caller
// lists; it fills the result as it goes, so after a failure the result may be partly filled.
// Failures come back as text for the caller to print, and nothing here writes to a stream.
// LoadVocabularyFile runs CannotRead before parsing, so a missing file and malformed XML get
// different reasons.
bool ParseArgs(const std::vector<std::string>& args, const std::vector<TValueOption>& options, TArgs& out,
               std::string& error) {
  bool onlyInputs = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The empty string has to be ruled out before its first character is looked at. It counts as
    // an input, as does a lone "-".
    if (onlyInputs || arg == "-" || arg.empty() || arg[0] != '-') {
      out.Inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyInputs = true;
    } else if (arg == "-h" || arg == "--help") {
      out.Help = true;
    } else if (arg == "--version") {
      out.Version = true;
    } else {
      std::string name = arg;
      std::optional<std::string> value;
      if (arg.rfind("--", 0) == 0) {
        // Splits at the first equals sign only, so --output=a=b gives the value "a=b".
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
          name = arg.substr(0, eq);
          value = arg.substr(eq + 1);
        }
      } else if (arg.size() > 2) {
        // Two characters are the name and the rest is the value: -oOUT gives "-o" and "OUT". An
        // equals sign is not special here, so -o=x gives "=x".
        name = arg.substr(0, 2);
        value = arg.substr(2);
      }
      const auto option = std::find_if(options.begin(), options.end(), [&](const TValueOption& o) {
        return name == o.Long || (!o.Short.empty() && name == o.Short);
      });
      if (option == options.end()) {
        error = "unknown option '" + arg + "'";
        return false;
      }
      if (!value) {
        if (i + 1 >= args.size()) {
          error = "option '" + name + "' needs a value";
          return false;
        }
        // The next argument is taken whatever it looks like, so "-o --help" names a file called
        // --help. Advancing i keeps it from being read again as an input.
        value = args[++i];
      }
      // Catches both "--output=" and an empty argument after the option.
      if (value->empty()) {
        error = "option '" + name + "' needs a value";
        return false;
      }
      // Stored under the long name whichever form was typed; when an option is repeated the last
      // value wins.
      out.Values[option->Long] = *value;
    }
  }
  return true;
}

std::string CannotRead(const std::string& path) {
  // A named pipe gives its writer's bytes to one reader only: opened here and
  // closed, the writer would be cut off (or the open would wait for one), and
  // the real read would find nothing. Its permission is all that is asked.
  struct stat st {};
  // When stat itself fails, the open below fails too in the usual case and supplies the reason.
  if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    return ::access(path.c_str(), R_OK) == 0 ? std::string() : std::strerror(errno);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  std::error_code ec;
  // Opening a folder read-only succeeds on Linux, so the open alone would let folders through.
  if (fs::is_directory(path, ec)) return std::strerror(EISDIR);
  return {};
}

std::string DefaultDataFolder() {
  std::error_code failed;
  // The link leads to the running binary itself, not to the current folder or the name it was
  // started by. If it cannot be read, the search gets an empty installed folder.
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  return ChooseDataFolder("data", failed ? std::string() : InstalledDataFolderFrom(self.parent_path().string()));
}

bool LoadVocabularyFile(const std::string& dataFolder, TXmlDocument& document, std::string& file, std::string& reason) {
  // Set before anything can fail, so the caller can name the file in its message.
  file = (fs::path(dataFolder) / "scriptitems.xml").string();
  reason = CannotRead(file);
  if (!reason.empty()) return false;
  if (document.Load(file)) return true;
  const int line = document.ParseErrorLine();
  reason = line > 0 ? "not well-formed XML (line " + std::to_string(line) + ")" : "not well-formed XML";
  return false;
}

std::vector<fs::path> FilesIn(const fs::path& folder, const std::function<bool(const fs::path&)>& skip,
                              const std::function<void(const std::string&, const std::string&)>& fail) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, ec);
  if (ec) {
    fail(folder.string(), ec.message());
    return files;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      // The iterator is at its end after a failed step: the folder names the place.
      fail(folder.string(), ec.message());
      break;
    }
    const fs::path& path = it->path();
    if (path.filename().string().rfind('.', 0) == 0) {
      // Skipping the entry alone would still let the walk descend into a hidden folder; this call
      // keeps it out.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // Links to regular files count, because the test follows them; pipes and devices do not.
    if (it->is_regular_file(ec) && !skip(path)) files.push_back(path);
  }
  // The walk's own order is unspecified, so sorting keeps reports and batches the same from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace qm::cli
