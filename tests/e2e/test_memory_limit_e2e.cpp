// End to end in tmux: a catalogue larger than the memory the run may have is a message, not an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"

namespace {

// One pair of ZANTOR.CAT, repeated to fill a block of 1 MiB: a short
// description, so that the file holds more entries than the limit has room
// for, and the lines that find none are more than memory holds.
const std::string PAIR = "PIC00001 GIF  87a  640x480x256 GS   123456  03-15-94   2:07p\r\n  \r\n";
constexpr int BLOCKS = 1024;

std::string pairBlock() {
  std::string block;
  while (block.size() + PAIR.size() <= (1u << 20)) block += PAIR;
  return block;
}

// Writes the block BLOCKS times: a file of about 1 GiB, every byte on disk.
bool writeBigCatalogue(const std::string& path) {
  const std::string block = pairBlock();
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return false;
  bool written = true;
  for (int n = 0; written && n < BLOCKS; ++n)
    written = write(file, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  return close(file) == 0 && written;
}

// True when the file still holds the BLOCKS blocks, byte for byte.
bool holdsTheBigCatalogue(const std::string& path) {
  const std::string block = pairBlock();
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  std::string read(block.size(), '\0');
  bool same = true;
  for (int n = 0; same && n < BLOCKS; ++n)
    same = ::read(file, read.data(), read.size()) == static_cast<ssize_t>(read.size()) &&
           read == block;
  char more;
  same = same && ::read(file, &more, 1) == 0;
  close(file);
  return same;
}

// A 1 GiB ZANTOR.CAT under a limit of 3,000,000 KiB on the address space:
// the pairs that fit are shown after "Out of memory.", and the run is not
// aborted. The lines that found no room in the table are kept (in memory
// and, past its room, in a temporary file), so a save writes the file whole. Esc ends the run as always, the terminal as it was
// found.
TEST(MemoryLimitEndToEnd, ACatalogueLargerThanMemoryIsAMessageAndASaveKeepsItWhole) {
  TmuxSession tmux;
  // The file, the backup copy a save makes of it and the new file.
  struct statvfs disk {};
  ASSERT_EQ(statvfs(tmux.scratch().c_str(), &disk), 0);
  if (static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < (4ULL << 30))
    GTEST_SKIP() << "less than 4 GiB free for three copies of a 1 GiB catalogue";
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0755), 0);
  const std::string catalogue = tmux.path("pics/ZANTOR.CAT");
  ASSERT_TRUE(writeBigCatalogue(catalogue));
  struct stat before {};
  ASSERT_EQ(stat(catalogue.c_str(), &before), 0);
  tmux.start("ulimit -v 3000000 && exec " + TmuxSession::shellQuote(ZANTOR_UNSANITIZED_BINARY) +
             " " + TmuxSession::shellQuote(tmux.path("pics")));
  ASSERT_TRUE(tmux.waitForText("Out of memory.", std::chrono::seconds(60))) << tmux.capture();
  answerWait(tmux, "Out of memory.");
  ASSERT_TRUE(tmux.waitForText("PIC00001 GIF  87a", std::chrono::seconds(60))) << tmux.capture();

  // Esc waits for the save before it acts.
  tmux.sendKeys({"w", "Escape"});
  ASSERT_TRUE(tmux.waitForExit(std::chrono::seconds(120))) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_EQ(tmux.sttyAfterExit(), tmux.sttyBeforeStart());
  EXPECT_NE(tmux.capture().find("GIF is a trademark of CompuServe."), std::string::npos)
      << tmux.capture();
  struct stat after {};
  ASSERT_EQ(stat(catalogue.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the save wrote a new file";
  EXPECT_TRUE(holdsTheBigCatalogue(catalogue));
}

}  // namespace
