// Installing the build tree with cmake --install, packaging it with CPack, and the manual page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/scratch_directory.h"

namespace {

const std::string SOURCE = ZANTOR_SOURCE_DIR;

// A path below the install root, with its kind ('d' or '-') and mode.
using Tree = std::map<std::string, std::string>;

// What an install puts below its prefix, each directory and file 0755 or 0644.
Tree expectedTree(const std::string& prefix) {
  Tree tree;
  for (const char* part : {"bin", "share", "share/man", "share/man/man1", "share/doc",
                           "share/doc/zantor", "share/doc/zantor/examples"})
    tree[prefix + part] = "d755";
  if (!prefix.empty()) tree[prefix.substr(0, prefix.size() - 1)] = "d755";
  tree[prefix + "bin/zantor"] = "-755";
  for (const char* file :
       {"share/man/man1/zantor.1.gz", "share/doc/zantor/README", "share/doc/zantor/changelog.gz",
        "share/doc/zantor/copyright", "share/doc/zantor/examples/ZANTORV.BAT",
        "share/doc/zantor/examples/ZANTORV-desktop.BAT"})
    tree[prefix + file] = "-644";
  return tree;
}

// Every directory and file below `root`, as "d755" or "-644".
Tree treeBelow(const std::string& root) {
  Tree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat status;
    if (lstat(entry.path().c_str(), &status) != 0) continue;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%c%o", S_ISDIR(status.st_mode) ? 'd' : '-',
                  static_cast<unsigned>(status.st_mode & 07777));
    tree[std::filesystem::relative(entry.path(), root).string()] = mode;
  }
  return tree;
}

// Runs the program under `umask` (022 unless named), so the modes of what
// it makes do not depend on the test runner's umask.
ProgramResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  const std::string& umask = "022") {
  ProgramRun program;
  program.argv = {"/bin/sh", "-c", "umask " + umask + " && exec \"$0\" \"$@\""};
  program.argv.insert(program.argv.end(), argv.begin(), argv.end());
  program.environment = env;
  program.newSession = true;
  program.timeout = std::chrono::seconds(120);
  return runChildProgram(program);
}

bool onPath(const std::string& program) {
  return run({"/bin/sh", "-c", "command -v " + program}).status == 0;
}

// The files the install copies from the source tree, by their installed
// path; those ending in ".gz" compressed on the way.
std::map<std::string, std::string> copiedFiles() {
  return {{"share/man/man1/zantor.1.gz", "doc/zantor.1"},
          {"share/doc/zantor/README", "doc/README"},
          {"share/doc/zantor/changelog.gz", "doc/changelog"},
          {"share/doc/zantor/copyright", "doc/copyright"},
          {"share/doc/zantor/examples/ZANTORV.BAT", "examples/ZANTORV.BAT"},
          {"share/doc/zantor/examples/ZANTORV-desktop.BAT", "examples/ZANTORV-desktop.BAT"}};
}

// The key cells of the README's table of keys ("Up, Down", "Space", ...).
std::vector<std::string> readmeKeys() {
  std::istringstream readme(readWholeFile(SOURCE + "/README.md"));
  std::vector<std::string> keys;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("| key |", 0) == 0) {
      inTable = true;
    } else if (inTable && line.rfind("| ---", 0) != 0) {
      if (line.rfind("| ", 0) != 0) break;
      keys.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
  }
  return keys;
}

// The text without its font changes (\fB, \fR, \fI, \fP).
std::string withoutFontChanges(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\f") == 0 && i + 2 < text.size()) {
      i += 2;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

// One line of dpkg-deb -c ("drwxr-xr-x root/root 0 2026-01-01 00:00 ./usr/bin/")
// into the tree; false when the line is not of that form.
bool addListedEntry(const std::string& line, Tree& tree) {
  std::istringstream fields(line);
  std::string permissions, owner, size, date, time, path;
  if (!(fields >> permissions >> owner >> size >> date >> time >> path)) return false;
  if (permissions.size() != 10 || owner != "root/root" || path.rfind("./", 0) != 0) return false;
  path = path.substr(2);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return true;
  unsigned mode = 0;
  for (std::size_t i = 1; i < 10; ++i) mode = mode * 2 + (permissions[i] != '-');
  char text[8];
  std::snprintf(text, sizeof text, "%c%o", permissions[0], mode);
  tree[path] = text;
  return true;
}

}  // namespace

// cmake --install with DESTDIR and a prefix, and with a prefix alone: the
// program, the manual page, the README and the example files, with their
// modes, and nothing else; the installed program runs. The modes are the
// same under a umask that keeps everything private: whoever installs, every
// user can read what was installed.
TEST(Install, PutsTheProgramManualAndDocumentsBelowThePrefix) {
  for (const char* umask : {"022", "077"})
    for (bool destdir : {true, false}) {
      ScratchDirectory scratch;
      const std::string root = scratch.file("root");
      const std::string prefix = destdir ? "/usr" : root + "/opt/zantor";
      ProgramResult installed =
          run({ZANTOR_CMAKE, "--install", ZANTOR_BUILD_DIR, "--prefix", prefix},
              {destdir ? "DESTDIR=" + root : "DESTDIR"}, umask);
      ASSERT_EQ(installed.status, 0) << installed.standardOutput << installed.standardError;
      const std::string below = destdir ? "usr/" : "opt/zantor/";
      Tree expected = expectedTree(below);
      if (!destdir) expected["opt"] = "d755";
      EXPECT_EQ(treeBelow(root), expected) << "umask " << umask << ", DESTDIR " << destdir;

      const std::string top = root + "/" + below;
      ProgramResult version = run({top + "bin/zantor", "--version"});
      EXPECT_EQ(version.standardOutput, "zantor 1.0\n");
      EXPECT_EQ(version.status, 0);
      for (const auto& [target, source] : copiedFiles()) {
        const std::string installed = target.ends_with(".gz")
                                          ? run({"gzip", "-dc", top + target}).standardOutput
                                          : readWholeFile(top + target);
        EXPECT_EQ(installed, readWholeFile(SOURCE + "/" + source)) << target;
      }
    }
}

// The manual page is clean for groff's every warning, holds its sections,
// and its KEYS list every key of the README's table.
TEST(ManPage, GroffWarnsOfNothingAndTheSectionsAndKeysAreThere) {
  const std::string page = readWholeFile(SOURCE + "/doc/zantor.1");
  for (const char* section :
       {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH KEYS", ".SH FILES", ".SH ENVIRONMENT",
        ".SH \"EXIT STATUS\"", ".SH EXAMPLES"})
    EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  const std::string keys =
      page.substr(page.find(".SH KEYS"), page.find(".SH FILES") - page.find(".SH KEYS"));
  const std::string plain = withoutFontChanges(keys);
  const std::vector<std::string> readme = readmeKeys();
  EXPECT_GE(readme.size(), 10u);
  for (const std::string& key : readme)
    EXPECT_NE(plain.find(".TP\n.B " + key + "\n"), std::string::npos) << key;
  for (const char* file : {"ZANTOR.CAT", "ZANTOR.TMP", "ZANTOR.SAV", "ZANTORV.BAT", "TMP"})
    EXPECT_NE(page.find(file), std::string::npos) << file;
  const std::string environment = page.substr(page.find(".SH ENVIRONMENT"));
  for (const char* variable : {"COMSPEC", "PATH", "LPDEST", "PRINTER", "TERM", "LC_ALL", "LANG"})
    EXPECT_NE(environment.find("\n.B " + std::string(variable)), std::string::npos) << variable;

  if (!onPath("groff")) GTEST_SKIP() << "groff is not installed";
  ProgramResult checked = run({"groff", "-man", "-ww", "-z", SOURCE + "/doc/zantor.1"});
  EXPECT_EQ(checked.standardError, "");
  EXPECT_EQ(checked.standardOutput, "");
  EXPECT_EQ(checked.status, 0);
}

// CPack's Debian package: zantor_1.0_<arch>.deb with the installed files
// under /usr, modes as installed, Depends computed from the program's
// libraries, Recommends and Suggests, a one-line and a long description;
// lintian finds no error and no warning in it, and, in a build that is
// not a sanitizer build, none of its hardening notes either.
TEST(Package, DebianPackageHoldsTheInstalledFilesAndComputedDepends) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"})
    if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
  ScratchDirectory scratch;
  ProgramResult packed =
      run({ZANTOR_CPACK, "-G", "DEB", "--config",
           std::string(ZANTOR_BUILD_DIR) + "/CPackConfig.cmake", "-B", scratch.file("packages")});
  ASSERT_EQ(packed.status, 0) << packed.standardOutput << packed.standardError;
  std::string architecture = run({"dpkg", "--print-architecture"}).standardOutput;
  architecture.erase(architecture.find_last_not_of('\n') + 1);
  const std::string deb = scratch.file("packages/zantor_1.0_" + architecture + ".deb");
  ASSERT_TRUE(std::filesystem::exists(deb)) << packed.standardOutput;

  ProgramResult listed = run({"dpkg-deb", "-c", deb});
  ASSERT_EQ(listed.status, 0) << listed.standardError;
  Tree tree;
  std::istringstream lines(listed.standardOutput);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(addListedEntry(line, tree)) << line;
  EXPECT_EQ(tree, expectedTree("usr/"));

  auto field = [&](const std::string& name) {
    std::string value = run({"dpkg-deb", "-f", deb, name}).standardOutput;
    return value.erase(value.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "zantor");
  EXPECT_EQ(field("Version"), "1.0");
  EXPECT_EQ(field("Architecture"), architecture);
  const std::string depends = field("Depends");
  EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
  EXPECT_TRUE(depends.find("libncursesw6") != std::string::npos ||
              depends.find("libtinfo6") != std::string::npos)
      << depends;
  const std::string description = field("Description");
  EXPECT_EQ(description.substr(0, description.find('\n') + 1),
            "text-mode catalogue manager for GIF pictures\n");
  EXPECT_EQ(description.substr(description.find('\n') + 1, 14), " ZANTOR keeps ") << description;
  std::istringstream longLines(description.substr(description.find('\n') + 1));
  int count = 0;
  for (std::string line; std::getline(longLines, line); ++count)
    EXPECT_TRUE(line.size() > 1 && line[0] == ' ' && line[1] != ' ') << line;
  EXPECT_GE(count, 3) << description;
  EXPECT_EQ(field("Recommends"), "chafa");
  EXPECT_EQ(field("Suggests"), "cups-client");

  if (!onPath("lintian")) GTEST_SKIP() << "lintian is not installed";
  // Every tag, informational ones too; its own "running with root
  // privileges" remark is no finding.
  ProgramResult linted = run({"lintian", "--info", "--display-info", "--pedantic", deb});
  std::istringstream findings(linted.standardOutput + linted.standardError);
  std::vector<std::string> problems, notes;
  for (std::string line; std::getline(findings, line);) {
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) problems.push_back(line);
    if (line.rfind("I: ", 0) == 0 || line.rfind("P: ", 0) == 0) notes.push_back(line);
  }
  EXPECT_TRUE(problems.empty()) << linted.standardOutput << linted.standardError;
  EXPECT_EQ(linted.status, 0) << linted.standardOutput << linted.standardError;
#ifndef ZANTOR_SANITIZED_BUILD
  for (const std::string& note : notes)
    EXPECT_EQ(note.find("hardening-"), std::string::npos) << note;
#endif
  // The binary is stripped: lintian says so, and so does its symbol table.
  for (const std::string& note : notes)
    EXPECT_EQ(note.find("unstripped"), std::string::npos) << note;
}
