// quillmark-export run as a program in temporary folders: outputs, standard output, settings, batches with failures, messages, exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RtfTestUtil.h"
#include "app/chain/ChainConfig.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The fixtures' vocabulary (FixtureChain) as a vocabulary file.
constexpr const char* kVocabulary =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items><extension>\n"
    "<function>MessageBox</function><var>short</var><command>set</command><command>to</command>\n"
    "<blocktype>GameMode</blocktype><parameters>player</parameters>\n</extension></items>\n";

struct Result {
  int Status = -1;
  std::string Out;
  std::string Err;
};

class ExportToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qm-export-tool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    Write("data/scriptitems.xml", kVocabulary);
    fs::create_directories(root / "config");  // an empty configuration folder: no settings file
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const { return ReadBytes((root / name).string()); }
  bool Exists(const std::string& name) const { return fs::exists(root / name); }

  // Runs the tool in the temporary folder with the given arguments, its
  // standard input a pipe from the command `input` when one is given. A tool
  // that hangs is stopped after a minute (status 124).
  Result Run(const std::string& args, const std::string& input = "") {
    const std::string command = "cd '" + root.string() + "' && " + (input.empty() ? "" : input + " | ") +
                                "XDG_CONFIG_HOME='" + (root / "config").string() +
                                "' timeout 60 '" QM_EXPORT_TOOL "' " + args + " > out.bin 2> err.txt";
    const int raw = std::system(command.c_str());
    Result r;
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = Read("out.bin");
    r.Err = Read("err.txt");
    fs::remove(root / "out.bin");
    fs::remove(root / "err.txt");
    return r;
  }

  fs::path root;
};

TEST(ChainConfigTest, ToolCarriesTheMainWindowsChainAsItStands) {
  EXPECT_EQ(MainChainConfigText(), ReadBytes(ChainPath()));
}

TEST_F(ExportToolTest, StandardOutputGetsWhatTheEditorsSaveAsRtfWrites) {
  Write("keywords.txt", ReadBytes(FixturePath("keywords.txt")));
  const Result r = Run("-o - keywords.txt");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out, ReadBytes(FixturePath("keywords.rtf")));
  // Without -o the RTF goes beside the script.
  EXPECT_EQ(Run("keywords.txt").Status, 0);
  EXPECT_EQ(Read("keywords.rtf"), ReadBytes(FixturePath("keywords.rtf")));
}

TEST_F(ExportToolTest, SettingsFileGivesFontBackgroundAndCategoryColours) {
  Write("s.txt", "set x");
  Write("my.ini", "[Editor]\nFont=Lucida Console\nFontSize=12\nBackground=255\n[Syntax]\nCommands=16711680\n");
  const Result r = Run("--settings my.ini -o s.rtf s.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string rtf = Read("s.rtf");
  EXPECT_NE(rtf.find("{\\f0\\fnil Lucida Console;}{\\f1\\fnil Courier New;}"), std::string::npos);
  EXPECT_NE(rtf.find("\\red0\\green0\\blue0;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red255\\green255\\blue255;"
                     "\\red0\\green0\\blue255;}"),
            std::string::npos);
  EXPECT_NE(rtf.find("\\plain\\f0\\fs24\\b\\cf4\\cb2 set"), std::string::npos);
  // The same file found as the user's settings file.
  fs::copy_file(root / "my.ini", root / "config" / "Quillmark.ini");
  EXPECT_EQ(Run("-o - s.txt").Out, rtf);
}

TEST_F(ExportToolTest, BatchWritesEveryReadableScriptAndNamesTheOneThatFailed) {
  Write("in/a.txt", "one");
  Write("in/sub/b.txt", "two");
  Write("in/.hidden", "skipped");
  Write("c.txt", "three");
  const Result r = Run("-o out in c.txt missing.txt");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "quillmark-export: missing.txt: No such file or directory\n");
  for (const auto& [name, text] : {std::pair{"out/a.rtf", "one"}, {"out/sub/b.rtf", "two"}, {"out/c.rtf", "three"}}) {
    const std::string rtf = Read(name);
    EXPECT_NE(rtf.find(std::string("\r\n") + text + "\r\n"), std::string::npos) << name;
  }
  EXPECT_FALSE(Exists("out/.hidden.rtf"));
  EXPECT_FALSE(Exists("out/missing.rtf"));
}

TEST_F(ExportToolTest, FailuresGiveOneLineNamingTheFileAndNoOutput) {
  Write("s.txt", "x");
  Write("file", "not a folder");
  struct Case {
    std::string Args;
    int Status;
    std::string Err;
    const char* Absent;
  };
  const Case cases[] = {
      {"--data nowhere -o s.rtf s.txt", 2, "quillmark-export: nowhere/scriptitems.xml: No such file or directory\n",
       "s.rtf"},
      {"--settings none.ini -o s.rtf s.txt", 2, "quillmark-export: none.ini: No such file or directory\n", "s.rtf"},
      {"-o file/s.rtf s.txt", 1, "quillmark-export: file: cannot create folder: Not a directory\n", "file/s.rtf"},
      {"-o s.txt s.txt", 1, "quillmark-export: s.txt: the output would replace the script itself\n", "s.rtf"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args;
    EXPECT_EQ(r.Err, c.Err) << c.Args;
    EXPECT_FALSE(Exists(c.Absent)) << c.Args;
  }
  EXPECT_EQ(Read("s.txt"), "x");
  Write("data/scriptitems.xml", "<items><extension>");
  const Result broken = Run("-o s.rtf s.txt");
  EXPECT_EQ(broken.Status, 2);
  EXPECT_EQ(broken.Err.rfind("quillmark-export: data/scriptitems.xml: not well-formed XML", 0), 0u) << broken.Err;
  EXPECT_FALSE(Exists("s.rtf"));
}

// A script read from a pipe exports as the same file does; a script that
// fails as it is read is named in the message, not the output.
TEST_F(ExportToolTest, PipedScriptsExportAndReadFailuresNameTheScript) {
  std::string script;
  for (int line = 0; line < 5000; ++line) script += "set x to " + std::to_string(line) + " ; MessageBox\r\n";
  Write("s.txt", script);
  ASSERT_EQ(Run("-o file.rtf s.txt").Status, 0);
  const Result piped = Run("-o piped.rtf /dev/stdin", "cat s.txt");
  EXPECT_EQ(piped.Status, 0) << piped.Err;
  EXPECT_EQ(Read("piped.rtf"), Read("file.rtf"));
  // A named pipe is opened once, by the read. A check that opened it first
  // and closed it could take a short writer's bytes away with it, and the
  // read then waited for a writer that never came: some tries show that.
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  Write("short.txt", "set x to 1\r\n");
  ASSERT_EQ(Run("-o short.rtf short.txt").Status, 0);
  for (int attempt = 0; attempt < 6; ++attempt) {
    const Result named = Run("-o named.rtf fifo", "{ printf 'set x to 1\\r\\n' > fifo & } ; true");
    ASSERT_EQ(named.Status, 0) << "attempt " << attempt << ": " << named.Err;
    ASSERT_EQ(Read("named.rtf"), Read("short.rtf")) << "attempt " << attempt;
  }

  // The tool's own memory opens but cannot be read from its start.
  const Result failed = Run("-o mem.rtf /proc/self/mem");
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(failed.Err, "quillmark-export: /proc/self/mem: Stream read error\n");
  EXPECT_FALSE(Exists("mem.rtf"));
}

// A NUL in a script would end its text there: the RTF would hold only what
// comes before it. Each one becomes a space, as the editor makes it, and the
// script is named in a warning; the export still succeeds.
TEST_F(ExportToolTest, NulBytesBecomeSpacesWithAWarning) {
  using namespace std::string_literals;  // keeps the NULs inside the literals
  Write("nul.txt", "set x\0to 1\r\nMessageBox \"a\0b\"\0\r\nset y\r\n"s);
  Write("spaces.txt", "set x to 1\r\nMessageBox \"a b\" \r\nset y\r\n");
  const Result r = Run("-o nul.rtf nul.txt");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "quillmark-export: nul.txt: 3 NUL bytes replaced by spaces\n");
  ASSERT_EQ(Run("-o spaces.rtf spaces.txt").Status, 0);
  EXPECT_EQ(Read("nul.rtf"), Read("spaces.rtf"));
  // One NUL, and a batch: the warning names the script and fails nothing.
  Write("in/one.txt", "set\0x"s);
  Write("in/clean.txt", "set x");
  const Result batch = Run("-o out in");
  EXPECT_EQ(batch.Status, 0) << batch.Err;
  EXPECT_EQ(batch.Err, "quillmark-export: in/one.txt: 1 NUL byte replaced by spaces\n");
  EXPECT_TRUE(Exists("out/one.rtf"));
  EXPECT_TRUE(Exists("out/clean.rtf"));
}

TEST_F(ExportToolTest, UsageHelpAndVersion) {
  const Result help = Run("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Out.rfind("Usage: quillmark-export [--data DIR] [--settings FILE] [-o OUT] INPUT...\n", 0), 0u);
  const Result version = Run("--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "quillmark-export (Quillmark) 1.2\n");
  struct Case {
    const char* Args;
    const char* Err;
  };
  for (const Case& c :
       {Case{"", "quillmark-export: no input given\n"},
        Case{"--frobnicate x", "quillmark-export: unknown option '--frobnicate'\n"},
        Case{"a.txt -o", "quillmark-export: option '-o' needs a value\n"},
        Case{"-o - a.txt b.txt", "quillmark-export: '-o -' takes a single script, not several or a folder\n"}}) {
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Status, 2) << c.Args;
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n') + 1), c.Err) << c.Args;
    EXPECT_EQ(r.Out, "");
  }
}

}  // namespace
}  // namespace qm::test
