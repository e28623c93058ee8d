// The fixture of kill -9 tests of writing ZANTOR.CAT and ZANTOR.TMP: old files put back, the write timed, seeded kills.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

// For tests that kill a child while it writes the picture directory's
// ZANTOR.CAT and ZANTOR.TMP. The test sets oldCatalogue and oldBackup, the
// two files as an earlier run left them, and makes the store's picture
// directory `pictures`.
class KilledCatalogueWrite : public ::testing::Test {
 protected:
  static constexpr int TRIALS = 200;

  // Writes oldCatalogue and oldBackup as the two files.
  void restoreFiles() const;
  // A file of the picture directory, "<missing>" when it is not there.
  std::string file(const char* name) const;
  // How many names in the picture directory are hidden, such as new files
  // that a kill left behind.
  int hiddenCount() const;
  // A later run loads the catalogue and writes what it loaded elsewhere, so
  // the test can tell that it read ZANTOR.CAT and nothing else.
  std::string loadedByALaterRun() const;

  // Three whole runs of `work` in a child, each from the old files, to learn
  // how long one takes: `longest`. A run that fails is a fatal failure ("the
  // <what> failed without a kill").
  void timeWholeRuns(const std::function<void()>& work, const std::string& what);

  // TRIALS times: the old files put back, then `work` in a child killed at a
  // moment drawn from `seed`, up to twice `longest` microseconds (so a
  // slower run under load still ends before some of the kills). After each
  // kill, fatal failures unless: each file is old or new, never torn; the
  // catalogue is new only when the backup copy is; `checkLeftovers` holds;
  // and a later run loads the catalogue as it stands. Counts `killed` and
  // the `outcomes` ("CAT new, TMP old" and so on).
  void killAtSeededMoments(const std::function<void()>& work, const std::string& what,
                           std::uint64_t seed, const std::string& newCatalogue,
                           const std::string& newBackup,
                           const std::function<void()>& checkLeftovers);

  // The start of the line the test prints about its kills:
  // "[ seeds    ] <seed note>: K of 200 <what>s killed; <outcome>: N; ".
  void printKills(std::uint64_t seed, const std::string& what) const;
  // The moments spread over the whole write: the kills found it before and
  // after its end, with more than one outcome.
  void expectKillsOnBothSides() const;

  ScratchDirectory pictures;
  ScratchDirectory results;
  std::string oldCatalogue, oldBackup;
  long longest = 0;
  int killed = 0;
  std::map<std::string, int> outcomes;
};
