// The viewer batch file: found in any case, translated to a shell script, its argument never pasted in.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_files.h"
#include "platform/shell/command_interpreter.h"
#include "platform/shell/detail/batch_script.h"
#include "support/scratch_directory.h"

namespace {

struct TranslationCase {
  const char* batch;
  const char* script;
};

TEST(BatchTranslation, ParametersBecomePositionalParameters) {
  const TranslationCase cases[] = {
      {"viewer %1\n", "viewer \"$1\"\n"},
      {"viewer \"%1\"\n", "viewer \"$1\"\n"},
      {"viewer '%1'\n", "viewer ''\"$1\"''\n"},
      {"echo %0 %2 %9\n", "echo \"$0\" \"$2\" \"$9\"\n"},
      {"echo 100%% %%1\n", "echo 100% %1\n"},
      {"echo 50% off\n", "echo 50% off\n"},
      {"echo \"a %1 b\" %1\n", "echo \"a $1 b\" \"$1\"\n"},
      {"echo \\\"%1\n", "echo \\\"\"$1\"\n"},  // an escaped quote opens nothing
      {"dir\\%1\n", "dir\\\\\"$1\"\n"},        // a DOS backslash stays a backslash
      {"@viewer %1\n", "viewer \"$1\"\n"},
      {"  @viewer %1\n", "  viewer \"$1\"\n"},
      {"@ECHO OFF\nviewer %1\n", "viewer \"$1\"\n"},
      {"echo off\n@Echo  Off  \nx\n", "x\n"},
      {"echo offer\n", "echo offer\n"},
      {"REM a remark %1\nrem\n  Rem x\n:: a label\nremark\n", "remark\n"},
      {"echo \"two\nREM lines\"\n",
       "echo \"two\nREM lines\"\n"},  // inside quotes a line is no remark
      {"last %1", "last \"$1\"\n"},
      // An apostrophe in a shell comment opens no quote for the lines after it.
      {"# don't touch %1\nviewer %1\n", "# don't touch %1\nviewer \"$1\"\n"},
      {"viewer %1 # it's\nview %1\n", "viewer \"$1\" # it's\nview \"$1\"\n"},
      {"a;# it's\nb %1\n", "a;# it's\nb \"$1\"\n"},
      {"echo a#b it's %1'\n", "echo a#b it's '\"$1\"''\n"},  // '#' inside a word is no comment
      {"echo \"# %1\"\n", "echo \"# $1\"\n"},
      {"echo \\# it's %1'\n", "echo \\# it's '\"$1\"''\n"},
      // A here-document's body is text, not shell words: an apostrophe in it
      // opens no quote, and %1 there is the path as the text's part.
      {"cat <<EOF\nit's %1\nEOF\nviewer %1\n", "cat <<EOF\nit's $1\nEOF\nviewer \"$1\"\n"},
      {"cat <<-'E F' >x\n\tit's\n\tE F\nviewer %1\n",
       "cat <<-'E F' >x\n\tit's\n\tE F\nviewer \"$1\"\n"},
      {"cat <<<\"it's\" %1\n", "cat <<<\"it's\" \"$1\"\n"},  // a here-string has no body
      // Bash's $'...' quotes: \' is an apostrophe inside them, not their end.
      {"x=$'it\\'s'\nviewer %1\n", "x=$'it\\'s'\nviewer \"$1\"\n"},
      {"x=$'a %1\\t'\n", "x=$'a '\"$1\"$'\\t'\n"},
  };
  for (const TranslationCase& c : cases)
    EXPECT_EQ(translateBatchText(c.batch), c.script) << c.batch;
}

class CommandInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDosFiles();
    before = currentDirectory();
    const char* path = getenv("PATH");
    oldPath = path != nullptr ? path : "";
    const char* comspec = getenv("COMSPEC");
    hadComspec = comspec != nullptr;
    if (hadComspec) oldComspec = comspec;
    unsetenv("COMSPEC");
    work = scratch.file("work/");
    bin = scratch.file("bin/");
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    ASSERT_EQ(chdir(work.c_str()), 0);
    log = scratch.file("log");
  }
  void TearDown() override {
    EXPECT_EQ(chdir(before.c_str()), 0);
    setenv("PATH", oldPath.c_str(), 1);
    // A COMSPEC that a test set must not reach the tests that follow.
    if (hadComspec)
      setenv("COMSPEC", oldComspec.c_str(), 1);
    else
      unsetenv("COMSPEC");
    resetDosFiles();
  }
  // A batch file that writes each of its arguments to the log on a line of its own.
  void logger(const std::string& where) {
    writeWholeFile(where, "@ECHO OFF\r\nREM log the picture\r\nprintf '%s\\n' \"%0\" %1 >> '" +
                              log + "'\r\n\x1Aprintf 'after Ctrl-Z\\n' >> '" + log + "'\r\n");
  }
  ScratchDirectory scratch;
  std::string before, oldPath, oldComspec, work, bin, log;
  bool hadComspec = false;
};

TEST_F(CommandInterpreter, RunsTheBatchFileOfTheCurrentDirectoryWithItsArgument) {
  logger(work + "ZANTORV.BAT");
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/pics/CAT.GIF"), 0);
  EXPECT_EQ(readWholeFile(log), "ZANTORV.BAT\n/pics/CAT.GIF\n");
}

TEST_F(CommandInterpreter, FindsTheBatchFileOnPathInAnyCase) {
  logger(bin + "zantorv.bat");
  setenv("PATH", (scratch.file("none") + "::" + bin + ":" + oldPath).c_str(), 1);
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/pics/dog.gif"), 0);
  EXPECT_EQ(readWholeFile(log), "ZANTORV.BAT\n/pics/dog.gif\n");
}

TEST_F(CommandInterpreter, HostileNamesArriveAsOnePlainArgument) {
  logger(work + "ZANTORV.BAT");
  const char* names[] = {
      "/p/$(touch PWNED).GIF", "/p/a;touch PWNED.GIF",
      "/p/`touch PWNED`.GIF",  "/p/a&touch PWNED&.GIF",
      "/p/it's (1)!.GIF",      "/p/\"q\" $HOME *.GIF",
      "/p/two  blanks.GIF",    "-n",
  };
  std::string expected = "";
  for (const char* name : names) {
    EXPECT_EQ(runCommandLine("ZANTORV.BAT", name), 0) << name;
    expected += std::string("ZANTORV.BAT\n") + name + "\n";
  }
  EXPECT_EQ(readWholeFile(log), expected);
  EXPECT_FALSE(fileExists(work + "PWNED"));
  EXPECT_FALSE(fileExists(work + "PWNED&.GIF"));
  EXPECT_FALSE(fileExists(work + "PWNED.GIF"));
}

TEST_F(CommandInterpreter, TheShellNamedByComspecRunsTheScript) {
  std::string shell = bin + "myshell";
  writeWholeFile(shell, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + log + "'\n");
  ASSERT_EQ(chmod(shell.c_str(), 0755), 0);
  writeWholeFile(work + "ZANTORV.BAT", "view %1\r\n");
  setenv("COMSPEC", shell.c_str(), 1);
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/p/A.GIF"), 0);
  EXPECT_EQ(readWholeFile(log), "-c|view \"$1\"\n|ZANTORV.BAT|/p/A.GIF|");
}

// The viewer's ending as the shell reports it: its exit status, or 128 and
// the number of the signal that ended it.
TEST_F(CommandInterpreter, GivesTheViewersExitStatus) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {
      {"exit 0\r\n", 0}, {"exit 3\r\n", 3}, {"false\r\n", 1}, {"kill -TERM $$\r\n", 128 + SIGTERM}};
  for (const Case& c : cases) {
    writeWholeFile(work + "ZANTORV.BAT", c.script);
    EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/p/A.GIF"), c.status) << c.script;
  }
}

TEST_F(CommandInterpreter, MissingBatchFileOrShellGivesMinusOne) {
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/p/A.GIF"), -1);
  logger(work + "ZANTORV.BAT");
  setenv("COMSPEC", (bin + "no-such-shell").c_str(), 1);
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/p/A.GIF"), -1);
  EXPECT_FALSE(fileExists(log));
}

// The batch file is looked at each time it is to run, on the file opened:
// one that another user took over after Enter checked it runs nothing.
TEST_F(CommandInterpreter, ABatchFileAnotherUserCouldHaveWrittenIsNotRun) {
  setenv("PATH", bin.c_str(), 1);
  logger(work + "ZANTORV.BAT");
  EXPECT_EQ(batchFileState("ZANTORV.BAT"), BatchFileState::usable);
  ASSERT_EQ(chown((work + "ZANTORV.BAT").c_str(), 65534, 65534), 0);
  EXPECT_EQ(batchFileState("ZANTORV.BAT"), BatchFileState::refused);
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "/p/A.GIF"), -1);
  EXPECT_FALSE(fileExists(log));
}

// The quoting forms of a shell after which a later %1 must still be the
// path, as one argument: the batch text, the shell that runs it (COMSPEC,
// or /bin/sh), and what the log must hold. LOG stands for the log's path.
TEST_F(CommandInterpreter, ThePathIsOneArgumentAfterEveryQuotingForm) {
  struct Form {
    const char* what;
    const char* shell;
    const char* batch;
    const char* logged;  // PATH stands for the picture's path
  };
  const Form forms[] = {
      {"a here-document with an apostrophe", nullptr, "cat <<EOF >> LOG\nit's %1\nEOF\n",
       "it's PATH\n"},
      {"a quoted here-document delimiter", nullptr, "cat <<'EOF'\nit's\nEOF\n", ""},
      {"<<- and two here-documents on a line", nullptr,
       "cat <<-A >/dev/null; cat <<B >> LOG\n\tit's\n\tA\ndon't %1\nB\n", "don't PATH\n"},
      {"bash's $'it\\'s'", "/bin/bash", "x=$'it\\'s'\n", ""},
      {"%1 inside bash's $'...'", "/bin/bash", "printf '%%s\\n' $'it\\'s %1' >> LOG\n",
       "it's PATH\n"},
      {"case patterns in quotes", nullptr,
       "case \"%1\" in \"it's\"*) ;; *\"'\"*) echo quoted >> LOG ;; esac\n", "quoted\n"},
      {"${x#\\'}", nullptr, "x=\"'a\"; x=${x#\\'}; echo \"$x\" >> LOG\n", "a\n"},
  };
  const std::string picture = "/p/it's a \"dir\"/CAT.GIF";
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    if (form.shell != nullptr)
      setenv("COMSPEC", form.shell, 1);
    else
      unsetenv("COMSPEC");
    std::string text = std::string(form.batch) + "printf '[%%s]\\n' %1 >> LOG\n";
    std::string expected = std::string(form.logged) + "[PATH]\n";
    for (std::size_t at; (at = text.find("LOG")) != std::string::npos;)
      text.replace(at, 3, "'" + log + "'");
    for (std::size_t at; (at = expected.find("PATH")) != std::string::npos;)
      expected.replace(at, 4, picture);
    writeWholeFile(work + "ZANTORV.BAT", text);
    EXPECT_EQ(runCommandLine("ZANTORV.BAT", picture), 0);
    EXPECT_EQ(fileOrMissing(log), expected) << translateBatchText(text);
    unlink(log.c_str());
  }
}

// The viewer gets Ctrl-C and broken pipes as usual, though ZANTOR ignores them meanwhile.
TEST_F(CommandInterpreter, TheShellStartsWithTheDefaultSignalActions) {
  signal(SIGPIPE, SIG_IGN);
  writeWholeFile(work + "ZANTORV.BAT", "grep SigIgn /proc/$$/status > '" + log + "'\n");
  EXPECT_EQ(runCommandLine("ZANTORV.BAT", "x"), 0);
  std::string line = readWholeFile(log);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  auto bit = [](int signal) { return 1ULL << (signal - 1); };
  EXPECT_EQ(ignored & (bit(SIGINT) | bit(SIGQUIT) | bit(SIGPIPE)), 0u) << line;
  // And this process has its own actions back.
  struct sigaction action {};
  sigaction(SIGINT, nullptr, &action);
  EXPECT_NE(action.sa_handler, SIG_IGN);
}

}  // namespace
