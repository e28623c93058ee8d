// Links and files another user planted beside the catalogue: what is followed, what is replaced, and who may read the copies.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "catalogue/saving.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/scratch_directory.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t ROOT = 0;
constexpr uid_t NOBODY = 65534;

const std::string NOT_FOUND = "     File ZANTOR.CAT not found.";
const std::string COPYING = "  Copying ZANTOR.CAT to ZANTOR.TMP";
const std::string WRITING = "         Writing ZANTOR.CAT";
const std::string CANNOT_OPEN = "       Cannot open ZANTOR.CAT";

struct stat statusOf(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status;
}

// The code runs as root (who may open anything) or as user 65534; the
// planted things belong to the other of the two.
class PlantedFiles : public CatalogueTest, public ::testing::WithParamInterface<uid_t> {
 protected:
  uid_t runner() const { return GetParam(); }
  uid_t otherUser() const { return GetParam() == ROOT ? NOBODY : ROOT; }
  int asRunner(const std::function<int()>& body) {
    return runner() == ROOT ? body() : runAsUnprivileged(body);
  }
  // A file of the runner's that only the runner may read or write.
  std::string privateFile(const std::string& name, const std::string& text) {
    const std::string path = elsewhere.file(name);
    writeWholeFile(path, text);
    chown(path.c_str(), runner(), runner());
    chmod(path.c_str(), 0600);
    return path;
  }
  void plant(const std::string& name, const std::string& target, uid_t owner) {
    ASSERT_EQ(symlink(target.c_str(), directory.file(name).c_str()), 0);
    ASSERT_EQ(lchown(directory.file(name).c_str(), owner, owner), 0);
  }
  void writeRunnersCatalogue(const std::string& text, mode_t mode) {
    writeCatalogueFile(directory, text);
    chown(directory.file("ZANTOR.CAT").c_str(), runner(), runner());
    chmod(directory.file("ZANTOR.CAT").c_str(), mode);
  }
  void expectUntouched(const std::string& path, const std::string& text) {
    EXPECT_EQ(readWholeFile(path), text) << path;
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0600u) << path;
    EXPECT_EQ(statusOf(path).st_uid, runner()) << path;
  }

  ScratchDirectory elsewhere;
};

INSTANTIATE_TEST_SUITE_P(Runners, PlantedFiles, ::testing::Values(ROOT, NOBODY),
                         [](const auto& info) { return info.param == ROOT ? "Root" : "Nobody"; });

// The backup copy and the rescue file are ZANTOR's own: a link there is
// replaced by a plain file, and the file it names is never opened.
TEST_P(PlantedFiles, LinksAtTheBackupAndRescueNamesAreReplacedNotFollowed) {
  writeRunnersCatalogue(catalogueText(2), 0644);
  const std::string backupTarget = privateFile("backup-target", "the runner's own text\n");
  const std::string rescueTarget = privateFile("rescue-target", "more of it\n");
  plant("ZANTOR.TMP", backupTarget, otherUser());
  plant("ZANTOR.SAV", rescueTarget, otherUser());
  const int status = asRunner([&] {
    if (loadCatalogue() != StageOutcome::done) return 1;
    if (copyCatalogueToBackup() != BackupResult::copied) return 2;
    if (writeTableTo(catalogueFilePath(".SAV")) != StageOutcome::done) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  for (const char* name : {"ZANTOR.TMP", "ZANTOR.SAV"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(directory.file(name)))) << name;
    EXPECT_EQ(readWholeFile(directory.file(name)), catalogueText(2)) << name;
  }
  expectUntouched(backupTarget, "the runner's own text\n");
  expectUntouched(rescueTarget, "more of it\n");
}

// ZANTOR.CAT is followed through a link of the runner's own, and through
// no other: a link of another user is a catalogue that cannot be opened.
TEST_P(PlantedFiles, ACatalogueLinkIsFollowedOnlyWhenItIsTheRunnersOwn) {
  const std::string target = privateFile("secret.cat", catalogueText(3));
  plant("ZANTOR.CAT", target, otherUser());
  keys.add('x');  // "File ZANTOR.CAT not found."
  keys.add('x');  // "Cannot open ZANTOR.CAT"
  const int refused = asRunner([&] {
    if (loadCatalogue() != StageOutcome::notFound || catalogue.entryCount != 0) return 1;
    if (copyCatalogueToBackup() != BackupResult::catalogueUnreadable) return 2;
    if (saveChanges() != StageOutcome::cannotOpen) return 3;
    if (log.messages != std::vector<std::string>{NOT_FOUND, COPYING, WRITING, CANNOT_OPEN})
      return 4;
    return 0;
  });
  EXPECT_EQ(refused, 0);
  expectUntouched(target, catalogueText(3));
  EXPECT_EQ(fs::read_symlink(directory.file("ZANTOR.CAT")), target);
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory.file("ZANTOR.TMP"))));

  ASSERT_EQ(lchown(directory.file("ZANTOR.CAT").c_str(), runner(), runner()), 0);
  const int followed = asRunner([&] {
    resetCatalogueStore();
    if (loadCatalogue() != StageOutcome::done || catalogue.entryCount != 3) return 1;
    copyToBlock("  changed\n", entryAt(0).descriptionBlock, 11);
    return saveChanges() == StageOutcome::done ? 0 : 2;
  });
  EXPECT_EQ(followed, 0);
  EXPECT_EQ(fs::read_symlink(directory.file("ZANTOR.CAT")), target);
  EXPECT_NE(readWholeFile(target).find("  changed\r\n"), std::string::npos);
}

// A copy of the catalogue gives no one more than the catalogue does: its
// permission bits at most, and the catalogue's owner and group, whatever
// file stood at the copy's name before.
TEST_P(PlantedFiles, CopiesGiveNoMoreAccessThanTheCatalogue) {
  writeRunnersCatalogue(catalogueText(2), 0600);
  writeWholeFile(directory.file("ZANTOR.TMP"), "an old copy open to all\n");
  chown(directory.file("ZANTOR.TMP").c_str(), otherUser(), otherUser());
  chmod(directory.file("ZANTOR.TMP").c_str(), 0666);
  const mode_t umaskBefore = umask(022);
  const int status = asRunner([&] {
    if (loadCatalogue() != StageOutcome::done) return 1;
    if (copyCatalogueToBackup() != BackupResult::copied) return 2;
    return writeTableTo(catalogueFilePath(".SAV")) == StageOutcome::done ? 0 : 3;
  });
  umask(umaskBefore);
  EXPECT_EQ(status, 0);
  for (const char* name : {"ZANTOR.TMP", "ZANTOR.SAV"}) {
    const struct stat copy = statusOf(directory.file(name));
    EXPECT_EQ(copy.st_mode & 07777, 0600u) << name;
    EXPECT_EQ(copy.st_uid, runner()) << name;
    EXPECT_EQ(copy.st_gid, runner()) << name;
    EXPECT_EQ(readWholeFile(directory.file(name)), catalogueText(2)) << name;
  }
}

// A picture folder that was not there when the run began is never reached
// by its name later: a link another user puts there receives nothing.
TEST_F(CatalogueTest, AFolderThatAppearsDuringTheRunReceivesNothing) {
  ScratchDirectory elsewhere;
  const std::string later = directory.file("later");
  settlePictureDirectory((later + "/").c_str());
  keys.add('x');  // "File ZANTOR.CAT not found."
  EXPECT_EQ(loadCatalogue(), StageOutcome::notFound);
  ASSERT_EQ(symlink(elsewhere.path().c_str(), later.c_str()), 0);
  ASSERT_EQ(lchown(later.c_str(), NOBODY, NOBODY), 0);
  keys.add('x');  // "Cannot open ZANTOR.CAT"
  EXPECT_EQ(saveChanges(), StageOutcome::cannotOpen);
  EXPECT_EQ(writeTableTo(catalogueFilePath(".SAV")), StageOutcome::cannotOpen);
  EXPECT_EQ(log.messages, (std::vector<std::string>{NOT_FOUND, COPYING, WRITING, CANNOT_OPEN}));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// The picture folder named through a link is held only where ZANTOR.CAT
// would be followed: through a link of the runner's own, never another's.
TEST_F(CatalogueTest, AFolderLinkIsFollowedOnlyWhenItIsTheRunnersOwn) {
  ScratchDirectory target;
  writeCatalogueFile(target, catalogueText(2));
  const std::string link = directory.file("pics");
  ASSERT_EQ(symlink(target.path().c_str(), link.c_str()), 0);
  for (const uid_t owner : {NOBODY, ROOT}) {
    SCOPED_TRACE(owner);
    ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
    resetCatalogueStore();
    log.messages.clear();
    settlePictureDirectory((link + "/").c_str());
    if (owner == NOBODY) keys.add('x');  // "File ZANTOR.CAT not found."
    EXPECT_EQ(loadCatalogue(), owner == NOBODY ? StageOutcome::notFound : StageOutcome::done);
    EXPECT_EQ(catalogue.entryCount, owner == NOBODY ? 0 : 2);
    EXPECT_EQ(log.messages,
              owner == NOBODY ? std::vector<std::string>{NOT_FOUND} : std::vector<std::string>{});
  }
}

}  // namespace
