// --list and --json: a fixed catalogue listed by the real program and compared with the expected files beside this test.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/catalogue_listing.h"
#include "builder/entry_line.h"
#include "catalogue/catalogue_store.h"
#include "platform/files/file_faults.h"
#include "support/captured_descriptors.h"
#include "support/catalogue_test.h"
#include "support/program_runner.h"
#include "support/scratch_directory.h"

namespace {

const std::string LISTINGS = std::string(ZANTOR_SOURCE_DIR) + "/tests/app/listings/";

constexpr char HOLIDAY[] = "holiday photo 2023.gif";       // in the directory
constexpr char LATIN1[] = "caf\xE9.gif";                   // in the directory, not UTF-8
constexpr char GONE[] = "gone_picture_name_long.gif";      // no longer there
constexpr char PICTURE_FACTS[] = "89a  640x480x256 GS  ";  // as the scan writes them
constexpr char ERROR_FACTS[] = "ERROR in GIF file    ";

// An entry line as the scan writes it, without its line end.
std::string entryLine(const std::string& name, const char* facts, unsigned long size,
                      const char* date, const char* time) {
  const std::size_t dot = name.find('.');
  char line[128];
  std::snprintf(line, sizeof line, "%-8s %3s  %s%7lu  %s  %6s", name.substr(0, dot).c_str(),
                name.substr(dot + 1).c_str(), facts, size, date, time);
  return line;
}

// The aliases the directory gives these long names (as the screen and the
// listing show them).
std::string aliasOf(const std::string& longName) {
  if (longName == HOLIDAY) return "HO~VHZCW.GIF";
  if (longName == LATIN1) return "CA~S7M2W.GIF";
  return "GO~1LM7I.GIF";
}

std::string longNamed(const std::string& longName, const char* facts, const char* date,
                      const char* time) {
  const std::string line = entryLine(aliasOf(longName), facts, 2048, date, time) + "\n";
  const std::string tailed = withLongNameTail(line, longName);
  return tailed.substr(0, tailed.size() - 1);
}

// Six pictures: an ERROR entry, CP437 letters, a long name whose bytes are
// not UTF-8, a long-named picture gone, one whose long name is cut in its
// entry line, and a description with a tab, control bytes, a backslash,
// quotes and markup. The catalogue file in CP437 with CR LF.
void writeCatalogue(const ScratchDirectory& directory) {
  const std::vector<std::string> lines = {
      entryLine("BROKEN.GIF", ERROR_FACTS, 1234, "01-01-00", "12:30a"),
      "  ",
      entryLine("CAFE.GIF", PICTURE_FACTS, 123456, "03-15-94", " 2:07p"),
      "         Caf\x82 au lait, na\x8Bve   ",
      longNamed(LATIN1, "87a   16x 16x2   LI  ", "07-04-79", "11:59p"),
      "         Latin-1 name",
      longNamed(GONE, PICTURE_FACTS, "12-31-99", "12:00p"),
      "         Gone",
      longNamed(HOLIDAY, "89a  320x200x16  LS  ", "06-30-107", " 9:05a"),
      "         Beach",
      entryLine("TABS.GIF", PICTURE_FACTS, 99, "02-29-80", "12:00a"),
      "         a\tb\x01"
      "c\x7F\\d \"q\" <script>",
  };
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  writeWholeFile(directory.file("ZANTOR.CAT"), bytes);
  writeWholeFile(directory.file(HOLIDAY), "GIF89a");
  writeWholeFile(directory.file(LATIN1), "GIF87a");
  writeWholeFile(directory.file("CAFE.GIF"), "GIF89a");
}

ProgramResult listing(const ScratchDirectory& directory, const char* option) {
  return runWithoutTerminal({ZANTOR_BINARY, option, directory.path()});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CatalogueListing, TabsAsTheExpectedFile) {
  ScratchDirectory directory;
  writeCatalogue(directory);
  const ProgramResult result = listing(directory, "--list");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, readWholeFile(LISTINGS + "catalogue.tsv"));
}

TEST(CatalogueListing, JsonLinesAsTheExpectedFileAndEachLineAcceptedByJq) {
  ScratchDirectory directory;
  writeCatalogue(directory);
  const ProgramResult result = listing(directory, "--json");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, readWholeFile(LISTINGS + "catalogue.jsonl"));

  // jq reads each line as one value of its own, and writes it back on one line.
  const std::vector<std::string> lines = linesOf(result.standardOutput);
  ASSERT_EQ(lines.size(), 6u);
  for (const std::string& line : lines) {
    writeWholeFile(directory.file("line.json"), line + "\n");
    ProgramRun run;
    run.argv = {"jq", "-c", "-e", "type == \"object\"", directory.file("line.json")};
    const ProgramResult parsed = runChildProgram(run);
    EXPECT_EQ(parsed.status, 0) << line << "\n" << parsed.standardError;
    EXPECT_EQ(parsed.standardOutput, "true\n") << line;
  }
}

TEST(CatalogueListing, NoCatalogueSaysSoWithNothingOnStandardOutput) {
  for (const char* option : {"--list", "--json"}) {
    ScratchDirectory directory;
    writeWholeFile(directory.file("CAT.GIF"), "GIF89a");
    const ProgramResult result =
        runWithoutTerminal({ZANTOR_BINARY, option, "pics"}, directory.path());
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.standardOutput, "") << option;
    EXPECT_EQ(result.standardError, "zantor: pics has no ZANTOR.CAT\n") << option;
  }
}

// The options join the rules of the others: the first option decides and
// later ones are ignored, "--" ends them, the directory may stand before or
// after, and an unknown first option is refused.
TEST(CatalogueListing, OptionsFollowTheCommandLineRules) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"--list", "--", "-pics"}, 1, "zantor: -pics has no ZANTOR.CAT\n"},
      {{"pics", "--json"}, 1, "zantor: pics has no ZANTOR.CAT\n"},
      {{"--json", "--bogus", "pics", "other"}, 1, "zantor: pics has no ZANTOR.CAT\n"},
      {{"--list", "--help"}, 1, "zantor: . has no ZANTOR.CAT\n"},
      {{"--bogus", "--list"}, 2, "zantor: unknown option '--bogus' (see zantor --help)\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    std::vector<std::string> argv = {ZANTOR_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = runWithoutTerminal(argv, directory.path());
    EXPECT_EQ(result.status, c.status) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(result.standardError, c.error) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(result.standardOutput, "");
  }
}

// Standard output that cannot take the listing is a failure, not a success.
TEST(CatalogueListing, AFullStandardOutputIsStatusOne) {
  ScratchDirectory directory;
  writeCatalogue(directory);
  ProgramRun run;
  run.argv = {ZANTOR_BINARY, "--list", directory.path()};
  run.stdoutFile = "/dev/full";
  run.newSession = true;
  const ProgramResult result = runChildProgram(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.standardError.find("could not be written"), std::string::npos)
      << result.standardError;
}

class CatalogueListingInProcess : public CatalogueTest {};

// A read that fails part way: what was read is listed, then the failure is
// told and the status is 1.
TEST_F(CatalogueListingInProcess, ACatalogueReadOnlyInPartIsListedAndSaidSo) {
  std::string bytes;
  for (int n = 0; n < 300; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.GIF", n);
    bytes += entryLine(name, PICTURE_FACTS, 99, "02-29-80", "12:00a") + "\r\n  \r\n";
  }
  writeWholeFile(directory.file("ZANTOR.CAT"), bytes);
  injectFileFault(FileOperation::read, EIO, 1, -1, "ZANTOR.CAT");
  CapturedDescriptors captured(directory);
  const int status = listCatalogue(directory.path().c_str(), ListingForm::tabs);
  captured.restore();
  EXPECT_EQ(status, 1);
  const std::vector<std::string> lines = linesOf(captured.out());
  ASSERT_GE(lines.size(), 2u) << captured.out();
  EXPECT_LT(lines.size(), 301u);
  EXPECT_EQ(lines[1].substr(0, 9), "P000.GIF\t");
  EXPECT_EQ(lines.back().substr(0, 1), "P");
  EXPECT_EQ(captured.err(),
            "zantor: " + directory.path() + "ZANTOR.CAT could not be read to its end\n");
}

}  // namespace
