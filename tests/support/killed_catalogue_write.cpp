// Kill -9 trials of a write of the catalogue and its backup copy, and what each kill left.
#include "support/killed_catalogue_write.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "support/catalogue_fixture.h"
#include "support/killed_child.h"

// Checks that a write killed at an arbitrary moment leaves both files whole. The work runs in
// child processes, so only the files carry its effects back to the test. A test sets the old
// contents first, then calls timeWholeRuns, because killAtSeededMoments draws its delays from
// longest. printKills and expectKillsOnBothSides read the counts and come last.
void KilledCatalogueWrite::restoreFiles() const {
  writeCatalogueFiles(pictures, oldCatalogue, oldBackup);
  // The same text as loaded, so the run takes it for the file it loaded.
  catalogue.onDisk = pathIdentity(pictures.file("ZANTOR.CAT"));
}

std::string KilledCatalogueWrite::file(const char* name) const {
  return fileOrMissing(pictures.file(name));
}

int KilledCatalogueWrite::hiddenCount() const {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
    if (entry.path().filename().string()[0] == '.') ++count;
  return count;
}

std::string KilledCatalogueWrite::loadedByALaterRun() const {
  const std::string copy = results.file("loaded.cat");
  // A copy left from the previous trial would hide a load that fails now.
  std::filesystem::remove(copy);
  timeChild([&] {
    // The forked child inherits the parent's store, so it is emptied to make the result come from
    // disk alone.
    resetCatalogueStore();
    if (loadCatalogue() != StageOutcome::done || writeTableTo(copy) != StageOutcome::done) throw 1;
  });
  // The marker matches no real catalogue, so the caller's comparison fails when nothing was
  // loaded.
  return std::filesystem::exists(copy) ? readWholeFile(copy) : "<no load>";
}

void KilledCatalogueWrite::timeWholeRuns(const std::function<void()>& work,
                                         const std::string& what) {
  longest = 0;
  for (int run = 0; run < 3; ++run) {
    restoreFiles();
    const long took = timeChild(work);
    // timeChild gives -1 for a failed run, which must not count as a time.
    ASSERT_GT(took, 0) << "the " << what << " failed without a kill";
    longest = std::max(longest, took);
  }
}

void KilledCatalogueWrite::killAtSeededMoments(const std::function<void()>& work,
                                               const std::string& what, std::uint64_t seed,
                                               const std::string& newCatalogue,
                                               const std::string& newBackup,
                                               const std::function<void()>& checkLeftovers) {
  // One generator serves all trials, so the same seed and the same longest give the same delays.
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long> moment(0, 2 * longest);
  for (int trial = 0; trial < TRIALS; ++trial) {
    restoreFiles();
    const long delay = moment(random);
    SCOPED_TRACE("trial " + std::to_string(trial) + ": killed after " + std::to_string(delay) +
                 " us of a " + what + " that takes about " + std::to_string(longest) + " us");
    // A child that ended before its kill is not counted, but its files go through the same checks.
    if (runChildAndKill(work, delay)) ++killed;

    const std::string catalogueFile = file("ZANTOR.CAT");
    const std::string backupFile = file("ZANTOR.TMP");
    const bool catalogueNew = catalogueFile == newCatalogue;
    const bool backupNew = backupFile == newBackup;
    ASSERT_TRUE(catalogueNew || catalogueFile == oldCatalogue)
        << "ZANTOR.CAT is torn: " << catalogueFile.size() << " bytes";
    ASSERT_TRUE(backupNew || backupFile == oldBackup)
        << "ZANTOR.TMP is torn: " << backupFile.size() << " bytes";
    // The backup copy is written before the catalogue: a new catalogue
    // without it would have lost the old catalogue, and with it the
    // descriptions a build carries over.
    ASSERT_TRUE(backupNew || !catalogueNew) << "ZANTOR.CAT replaced before ZANTOR.TMP was written";
    // A fatal assertion in the callback only leaves the callback; this wrapper ends the trials
    // too.
    ASSERT_NO_FATAL_FAILURE(checkLeftovers());
    ASSERT_EQ(loadedByALaterRun(), catalogueFile);
    // Reached only by trials that passed every check.
    ++outcomes[std::string(catalogueNew ? "CAT new" : "CAT old") +
               (backupNew ? ", TMP new" : ", TMP old")];
  }
}

void KilledCatalogueWrite::printKills(std::uint64_t seed, const std::string& what) const {
  // Ends without a line break, so the test can add to the line.
  std::cout << "[ seeds    ] " << faultSeedNote(seed) << ": " << killed << " of " << TRIALS << " "
            << what << "s killed; ";
  for (const auto& [outcome, count] : outcomes) std::cout << outcome << ": " << count << "; ";
}

void KilledCatalogueWrite::expectKillsOnBothSides() const {
  // No kills would mean every child finished first, and 200 that none did; either way one side of
  // the write went untested.
  EXPECT_GT(killed, 0);
  EXPECT_LT(killed, TRIALS);
  EXPECT_GT(outcomes.size(), 1u);
}
