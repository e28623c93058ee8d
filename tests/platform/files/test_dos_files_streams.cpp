// Text and binary streams, opening failures, temporary names and closing all files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/files/dos_file_stream.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/scratch_directory.h"

using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

// Checks reading and writing streams by passing small files through them. linesOf stores raw bytes
// and gives back the lines a text read makes of them; written sends text through a text write and
// gives back the raw bytes stored. Faults, the file layer's state and the current directory belong
// to the whole process, so the first two are reset around each test and the directory is restored
// after it.
class Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDosFiles();
    resetFileFaults();
    before = currentDirectory();
  }
  void TearDown() override {
    resetDosFiles();
    resetFileFaults();
    // Some tests move into the scratch directory. The fixture's members are destroyed after
    // TearDown, so the process has left that directory by the time scratch goes.
    EXPECT_EQ(chdir(before.c_str()), 0);
  }
  Lines linesOf(const std::string& bytes) {
    writeWholeFile(scratch.file("IN.TXT"), bytes);
    DosFile* file = openFile(scratch.file("IN.TXT"), "rt");
    EXPECT_NE(file, nullptr);
    Lines lines;
    char buffer[80];
    // With no zero byte in the buffer beforehand, the end of the first line must be set by
    // readLine itself.
    std::memset(buffer, 'Q', sizeof buffer);
    while (readLine(buffer, file) != nullptr) {
      EXPECT_LE(std::strlen(buffer), 79u);
      lines.emplace_back(buffer);
    }
    // readLine gives null both at the end and on an error, so the loop alone cannot tell a
    // complete read from a broken one.
    EXPECT_FALSE(streamError(file));
    EXPECT_EQ(closeFile(file), 0);
    return lines;
  }
  std::string written(const std::string& text) {
    DosFile* file = openFile(scratch.file("OUT.TXT"), "wt");
    EXPECT_NE(file, nullptr);
    // The text is passed as a C string, so it would be cut at a first NUL.
    EXPECT_TRUE(writeText(file, text.c_str()));
    EXPECT_EQ(closeFile(file), 0);
    return readWholeFile(scratch.file("OUT.TXT"));
  }
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ScratchDirectory scratch;
  std::string before;
};

TEST_F(Streams, TextReadDropsCrAndNulAndEndsAtCtrlZ) {
  EXPECT_EQ(linesOf("one\r\ntwo\r\n"), (Lines{"one\n", "two\n"}));
  EXPECT_EQ(linesOf("one\ntwo"), (Lines{"one\n", "two"}));
  // The s suffix keeps the NUL inside the literal; without it the string would end after "a\rb".
  EXPECT_EQ(linesOf("a\rb\0c\r\n"s), (Lines{"abc\n"}));
  EXPECT_EQ(linesOf("one\r\n\x1Atwo\r\n"), (Lines{"one\n"}));
  // Ctrl-Z as the first byte gives no line at all, not an empty one.
  EXPECT_EQ(linesOf("\x1A"), Lines{});
  EXPECT_EQ(linesOf(""), Lines{});
}

TEST_F(Streams, LineReadsTakeAtMost79Characters) {
  std::string s79(79, 'a'), s78(78, 'b'), s100(100, 'c');
  // 79 characters then LF: the LF does not fit and comes as a line of its own.
  EXPECT_EQ(linesOf(s79 + "\r\n"), (Lines{s79, "\n"}));
  // 78 characters and the LF make exactly 79, which with the terminator fill the 80-byte buffer.
  EXPECT_EQ(linesOf(s78 + "\r\nx"), (Lines{s78 + "\n", "x"}));
  // 100 characters come as 79 and then as the remaining 21 with their LF; nothing is dropped at
  // the cut.
  EXPECT_EQ(linesOf(s100 + "\n"), (Lines{std::string(79, 'c'), std::string(21, 'c') + "\n"}));
  // CRs dropped do not count toward the 79.
  EXPECT_EQ(linesOf(std::string(10, '\r') + s78 + "\n"), (Lines{s78 + "\n"}));
}

TEST_F(Streams, LongTextCrossesBufferBoundariesWhole) {
  std::string text;
  // The text comes to 18890 bytes, and to 20890 once each of the 2000 LFs has gained its CR.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  std::string stored = written(text);
  std::string expected;
  for (char c : text) expected += c == '\n' ? "\r\n"s : std::string(1, c);
  EXPECT_EQ(stored, expected);
  Lines lines = linesOf(stored);
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines[1999], "line 1999\n");
}

// Lines are taken from the buffer in runs; they must be what lines put
// together from readByte's bytes are, across every buffer boundary, for
// text and binary reads alike.
TEST_F(Streams, LineReadsGiveWhatByteReadsGive) {
  // The seed is fixed, so a failing round fails again with the same bytes.
  std::mt19937 random(16);
  const char specials[] = {'\r', '\n', '\0', '\x1A', 'a', 'b', '\xFF'};
  for (int round = 0; round < 40; ++round) {
    std::string bytes(1 + random() % (3 * STREAM_BUFFER_SIZE), 'x');
    for (char& c : bytes) {
      const unsigned pick = random() % 100;
      // About 12 bytes in 100 become special. The remainder picks the entry: 10 % 7 is 3, a
      // Ctrl-Z. Picks 7 to 11 wrap round, so the first five entries come twice as often as the
      // last two.
      if (pick < 12) c = specials[pick % sizeof specials];
      if (round % 4 == 0 && pick == 50) c = '\x1A';
    }
    writeWholeFile(scratch.file("R.CAT"), bytes);
    for (const char* mode : {"rt", "rb"}) {
      SCOPED_TRACE(std::to_string(round) + mode);
      // Two streams on the same file each keep their own position, so they can be read in step and
      // compared line by line.
      DosFile* byLines = openFile(scratch.file("R.CAT"), mode);
      DosFile* byBytes = openFile(scratch.file("R.CAT"), mode);
      ASSERT_NE(byLines, nullptr);
      ASSERT_NE(byBytes, nullptr);
      char line[80];
      for (;;) {
        std::string expected;
        // Builds the expected line by readLine's rules: stop after 79 bytes, after an LF, or at
        // the end of the file.
        for (int byte = 0; expected.size() < 79 && expected.find('\n') == std::string::npos;) {
          if ((byte = readByte(byBytes)) == END_OF_FILE) break;
          expected += static_cast<char>(byte);
        }
        const char* got = readLine(line, byLines);
        // Null must mean that no byte was left. A binary line that begins with NUL looks empty as
        // a C string but still counts as a line.
        ASSERT_EQ(got == nullptr, expected.empty());
        if (got == nullptr) break;
        // In a binary read a NUL may stand inside the line, where strlen stops, so the expected
        // bytes are cut at the same place. Without a NUL, find gives npos and substr keeps the
        // whole line.
        ASSERT_EQ(std::string(got, std::strlen(got)), expected.substr(0, expected.find('\0')));
      }
      closeFile(byLines);
      closeFile(byBytes);
    }
  }
}

// A file is written a block at a time; the CR LF of a line may end a block,
// straddle its end or begin the next one, and the file holds the text whole
// whichever it does.
TEST_F(Streams, LineEndsAtWriteBlockEndsAreWrittenWhole) {
  // The first CR stands at offset before and its LF one further on. For a block of B bytes, B - 2
  // puts both at the end of the first block, B - 1 splits them, and B puts both at the start of
  // the second.
  for (std::size_t before : {FILE_WRITE_BLOCK - 2, FILE_WRITE_BLOCK - 1, FILE_WRITE_BLOCK}) {
    SCOPED_TRACE(before);
    std::string text(before, 'a');
    text += "\n";
    for (int i = 0; text.size() < 3 * FILE_WRITE_BLOCK; ++i) text += "b" + std::to_string(i) + "\n";
    std::string expected;
    for (char c : text) expected += c == '\n' ? "\r\n"s : std::string(1, c);
    const std::string stored = written(text);
    // Comparing inside EXPECT_TRUE keeps a failure to two sizes instead of printing several blocks
    // of text.
    EXPECT_TRUE(stored == expected) << stored.size() << " bytes for " << expected.size();
  }
}

TEST_F(Streams, TextWriteTurnsLfIntoCrLf) {
  EXPECT_EQ(written("a\nb\n\n"), "a\r\nb\r\n\r\n");
  EXPECT_EQ(written("no end"), "no end");
  EXPECT_EQ(written("\f"), "\f");
  DosFile* file = openFile(scratch.file("F.TXT"), "wt");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(writeText(file, "007|x\n"));
  // writeBytes stores its bytes as they are, even on a text stream: the LF between y and z gets no
  // CR. Both kinds of write must also land in the order they were made.
  EXPECT_TRUE(writeBytes(file, "y\nz", 3));
  EXPECT_EQ(closeFile(file), 0);
  EXPECT_EQ(readWholeFile(scratch.file("F.TXT")), "007|x\r\ny\r\nz");
}

TEST_F(Streams, BinaryReadGivesEveryByteAndCountsThem) {
  // Eleven bytes, among them those a text read would drop or stop at: CR, Ctrl-Z and NUL.
  std::string bytes = "GIF89a\r\n\x1A\0\xFF"s;
  writeWholeFile(scratch.file("P.GIF"), bytes);
  DosFile* file = openFile(scratch.file("P.GIF"), "rb");
  ASSERT_NE(file, nullptr);
  std::string got;
  for (int byte = readByte(file); byte != END_OF_FILE; byte = readByte(file)) {
    // The byte 0xFF must arrive as 255; taken as a signed char it would be negative and could be
    // mistaken for an end mark.
    ASSERT_GE(byte, 0);
    ASSERT_LE(byte, 255);
    got += static_cast<char>(byte);
  }
  EXPECT_EQ(got, bytes);
  // Reading on after the end gives the end again.
  EXPECT_EQ(readByte(file), END_OF_FILE);
  EXPECT_EQ(closeFile(file), 0);
  EXPECT_EQ(pictureBytesRead(), bytes.size());
}

TEST_F(Streams, OpeningReportsWhyItFailed) {
  EXPECT_EQ(openFile(scratch.file("NONE.CAT"), "rt"), nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::missing);
  // A write could create the file but not its directory, so this too is reported as missing.
  EXPECT_EQ(openFile(scratch.file("NODIR/A.CAT"), "wt"), nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::missing);
  ASSERT_EQ(mkdir(scratch.file("DIR.CAT").c_str(), 0755), 0);
  EXPECT_EQ(openFile(scratch.file("DIR.CAT"), "rt"), nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::denied);
  EXPECT_EQ(openFile(scratch.file("DIR.CAT"), "wt"), nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::denied);
  writeWholeFile(scratch.file("A.CAT"), "x");
  // The fault strikes once, so the same open succeeds right afterwards and must also clear the
  // failure recorded before it.
  injectFileFault(FileOperation::open, EACCES, 0, 1);
  EXPECT_EQ(openFile(scratch.file("A.CAT"), "rt"), nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::denied);
  DosFile* file = openFile(scratch.file("A.CAT"), "rt");
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::none);
  EXPECT_EQ(closeFile(file), 0);
}

TEST_F(Streams, AFifoOrDeviceOpensAsNoPictureWithoutHanging) {
  // A plain open of a FIFO for reading waits until some process opens it for writing, and here
  // none ever does.
  ASSERT_EQ(mkfifo(scratch.file("Y.GIF").c_str(), 0644), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(openFile(scratch.file("Y.GIF"), "rb"), nullptr);
  EXPECT_EQ(openFile(scratch.file("Y.GIF"), "rt"), nullptr);
  // /dev/zero opens at once but never ends, so it has to be refused for what it is.
  EXPECT_EQ(openFile("/dev/zero", "rb"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(Streams, AReadErrorIsToldApartFromTheEnd) {
  writeWholeFile(scratch.file("A.CAT"), "one\ntwo\n");
  // Lines stand ready in the file, so a null from the first readLine can only come from the failed
  // read.
  injectFileFault(FileOperation::read, EIO);
  DosFile* file = openFile(scratch.file("A.CAT"), "rt");
  ASSERT_NE(file, nullptr);
  char buffer[80];
  EXPECT_EQ(readLine(buffer, file), nullptr);
  EXPECT_TRUE(streamError(file));
  closeFile(file);
}

// Passing over bytes takes what that many readByte calls would, reads the
// file's blocks they would, and leaves the stream at the same byte.
TEST_F(Streams, SkippingPassesOverWhatReadsWouldTake) {
  std::string bytes(3 * STREAM_BUFFER_SIZE, 'x');
  // The two marks lie in the second block, so reaching them takes a second read of the file. The
  // file is exactly three blocks long.
  bytes[STREAM_BUFFER_SIZE + 10] = ',';
  bytes[STREAM_BUFFER_SIZE + 20] = '!';
  writeWholeFile(scratch.file("S.GIF"), bytes);
  struct SkipCase {
    const char* name;
    std::size_t count;        // skipBytes, or with `stops` the limit of skipBytesUntil
    const char* stops;        // null: skipBytes
    std::size_t skipped;      // what it gives
    int next;                 // the readByte after it
    unsigned long long read;  // bytes read from the file by then
  };
  const std::size_t block = STREAM_BUFFER_SIZE;
  // In "toTheOtherStop" the comma at block + 10 is not among the stops, so the skip goes on to the
  // '!' at block + 20. A stop is not taken: the readByte that follows still gives it. Whole blocks
  // are counted, so skipping 5 bytes already counts one block.
  const SkipCase cases[] = {
      {"withinTheBuffer", 5, nullptr, 5, 'x', block},
      {"intoTheNextBlock", block + 10, nullptr, block + 10, ',', 2 * block},
      {"pastTheEnd", 4 * block, nullptr, 3 * block, END_OF_FILE, 3 * block},
      {"toTheFirstStop", 4 * block, ",!", block + 10, ',', 2 * block},
      {"toTheOtherStop", 4 * block, "!", block + 20, '!', 2 * block},
      {"toTheLimit", block, ",!", block, 'x', block},
      {"toTheEnd", 4 * block, ";", 3 * block, END_OF_FILE, 3 * block},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetFileFaults();
    DosFile* file = openFile(scratch.file("S.GIF"), "rb");
    ASSERT_NE(file, nullptr);
    const std::size_t skipped =
        c.stops == nullptr ? skipBytes(file, c.count) : skipBytesUntil(file, c.stops, c.count);
    EXPECT_EQ(skipped, c.skipped);
    // The count is taken before the readByte below. In "toTheLimit" the skip uses up exactly the
    // first block, and that readByte has to fetch the second one.
    EXPECT_EQ(pictureBytesRead(), c.read);
    EXPECT_EQ(readByte(file), c.next);
    closeFile(file);
  }
  // A text read is not a picture's bytes: nothing passes there unread.
  DosFile* text = openFile(scratch.file("S.GIF"), "rt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(skipBytesUntil(text, ",", 100), 0u);
  // The plain skip does work on a text stream, and it starts from the first byte because the call
  // before took nothing.
  EXPECT_EQ(skipBytes(text, 3), 3u);
  closeFile(text);
}

// Streams stay non-blocking after the open; a read that would wait all the
// same is made again on a blocking descriptor, once: one that keeps failing
// is a read error, not a loop.
TEST_F(Streams, AReadThatWouldWaitIsMadeAgainBlockingOnce) {
  writeWholeFile(scratch.file("A.GIF"), "GIF89a");
  // With 1 only the first read fails, and the repeated one delivers the file. With -1 the repeated
  // read fails too, which must end in a stream error with no bytes given. The lasting fault comes
  // second and is cleared in TearDown.
  for (int times : {1, -1}) {
    SCOPED_TRACE(times);
    injectFileFault(FileOperation::read, EAGAIN, 0, times);
    DosFile* file = openFile(scratch.file("A.GIF"), "rb");
    ASSERT_NE(file, nullptr);
    std::string got;
    for (int byte = readByte(file); byte != END_OF_FILE; byte = readByte(file))
      got += static_cast<char>(byte);
    EXPECT_EQ(got, times == 1 ? "GIF89a" : "");
    EXPECT_EQ(streamError(file), times != 1);
    closeFile(file);
  }
}

TEST_F(Streams, TemporaryNamesCountUpAndSkipExistingOnes) {
  // createTemporaryFile gives bare names, which are resolved in the current directory.
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  writeWholeFile(scratch.file("TMP2.$$$"), "old");
  ASSERT_EQ(symlink("elsewhere", scratch.file("TMP3.$$$").c_str()),
            0);  // a dangling link is skipped, not followed
  std::string name;
  DosFile* first = createTemporaryFile(name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(name, "TMP1.$$$");
  EXPECT_TRUE(writeText(first, "entry\n"));
  EXPECT_EQ(closeFile(first), 0);
  EXPECT_EQ(readWholeFile(scratch.file("TMP1.$$$")), "entry\r\n");
  // TMP1 is free again from here on, yet the next name must not go back to it.
  ASSERT_EQ(deleteFile("TMP1.$$$"), 0);

  DosFile* second = createTemporaryFile(name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(name, "TMP4.$$$");  // the counter goes on through the run; 2 and 3 exist
  EXPECT_EQ(closeFile(second), 0);
  EXPECT_EQ(readWholeFile(scratch.file("TMP2.$$$")), "old");
  // Had the dangling link been opened for writing, the file it names would now exist.
  EXPECT_FALSE(fileExists(scratch.file("elsewhere")));

  chmod(scratch.path().c_str(), 0755);
  // The fault strikes only once, so trying a further name would succeed. The null shows that such
  // an error ends the search, unlike a name that is already taken.
  injectFileFault(FileOperation::open, ENOSPC, 0, 1);
  EXPECT_EQ(createTemporaryFile(name), nullptr);
  EXPECT_EQ(lastOpenFailure(), OpenFailure::other);
}

TEST_F(Streams, CloseAllClosesReadersAndAbandonsWriters) {
  writeWholeFile(scratch.file("ZANTOR.CAT"), "old\r\n");
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  DosFile* reader = openFile("ZANTOR.CAT", "rt");
  // The same file is open for reading and for writing at once; the writer does not touch the file
  // the reader has.
  DosFile* writer = openFile("ZANTOR.CAT", "wt");
  std::string name;
  DosFile* scan = createTemporaryFile(name);
  ASSERT_TRUE(reader != nullptr && writer != nullptr && scan != nullptr);
  EXPECT_TRUE(writeText(writer, "half a new catalogue\n"));
  EXPECT_TRUE(writeText(scan, "half a scan\n"));
  closeAllFiles();
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), "old\r\n");
  // Both the writer's hidden file and the temporary file must be gone, though neither stream was
  // closed by its owner.
  EXPECT_EQ(entries(), std::vector<std::string>{"ZANTOR.CAT"});
  // The streams are gone: closing one again is refused, not a crash.
  EXPECT_NE(closeFile(reader), 0);
}

}  // namespace
