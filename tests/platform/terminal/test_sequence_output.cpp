// A picture's bytes to the terminal: closed wherever they are cut, and dropped once a terminal takes nothing for a while.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/terminal/detail/terminal_output.h"
#include "platform/terminal/sequence_output.h"

namespace {

constexpr char ST[] = "\x1b\\", LAST_CHUNK[] = "\x1b_Gm=0\x1b\\", NORMAL[] = "\x1b[0m";

// Where a cut leaves the terminal, and what closes it.
struct Cut {
  const char* name;
  std::string bytes;
  std::string cutAfter;  // the cut comes right after the first occurrence of this
  std::string closing;
};

TEST(SequenceClosing, EachPlaceOfACutGetsItsOwnClosing) {
  const std::string sixel = "\x1b[3;5H\x1bPq\"1;1;20;12#0;2;100;0;0#0!20~-!20~\x1b\\\x1b[0m";
  const std::string kitty =
      "\x1b_Ga=d,d=A\x1b\\\x1b_Ga=T,f=32,s=2,v=1,c=1,r=1,m=1\x1b\\\x1b_Gm=1;AAAA\x1b\\"
      "\x1b_Gm=1;BBBB\x1b\\\x1b_Gm=0\x1b\\\x1b[0m\x1b[4;1H";
  const std::string symbols = "\x1b[2;3H\x1b[38;5;196m\xe2\x96\x88\x1b[0m";
  const std::string iterm = "\x1b]1337;File=inline=1:QUJD\a\x1b[0m";
  const Cut cuts[] = {
      {"sixel: in its data", sixel, "!20~", std::string(ST) + NORMAL},
      {"sixel: right after its introducer's ESC", sixel, "\x1b[3;5H\x1b", std::string(ST) + NORMAL},
      {"sixel: after its ST", sixel, "~\x1b\\", NORMAL},
      {"kitty: in the deletion before the image", kitty, "a=d", std::string(ST) + NORMAL},
      {"kitty: in the first command, before it says chunks follow", kitty, "a=T,f=32",
       std::string(ST) + NORMAL},
      {"kitty: in the first command, once it says chunks follow", kitty, "r=1,m=1",
       std::string(ST) + LAST_CHUNK + NORMAL},
      {"kitty: in a chunk's payload", kitty, "AA", std::string(ST) + LAST_CHUNK + NORMAL},
      {"kitty: between two chunks", kitty, "AAAA\x1b\\", std::string(LAST_CHUNK) + NORMAL},
      {"kitty: in the ST of a chunk", kitty, "BBBB\x1b", std::string(ST) + LAST_CHUNK + NORMAL},
      {"kitty: in the last chunk", kitty, "\x1b_Gm=0", std::string(ST) + NORMAL},
      {"kitty: after the last chunk", kitty, "m=0\x1b\\", NORMAL},
      {"kitty: in a control sequence after it", kitty, "\x1b[4;", std::string(ST) + NORMAL},
      {"symbols: in a colour", symbols, "\x1b[38;5", std::string(ST) + NORMAL},
      {"symbols: in the text", symbols, "\xe2\x96", NORMAL},
      {"iTerm2: in its data", iterm, "QU", std::string(ST) + NORMAL},
      {"iTerm2: after its BEL", iterm, "\a", NORMAL},
  };
  for (const Cut& cut : cuts) {
    const std::size_t at = cut.bytes.find(cut.cutAfter);
    ASSERT_NE(at, std::string::npos) << cut.name;
    EXPECT_EQ(sequenceClosing(cut.bytes, at + cut.cutAfter.size()), cut.closing) << cut.name;
  }
}

// A pseudo-terminal as the program's terminal: the end written to does not
// block, and nothing reads the other end until the test does.
class StalledTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0);
    // Bytes pass as they are: no LF made CR LF.
    struct termios modes {};
    tcgetattr(terminal_, &modes);
    cfmakeraw(&modes);
    tcsetattr(terminal_, TCSANOW, &modes);
    fcntl(terminal_, F_SETFL, fcntl(terminal_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    close(terminal_);
    close(master_);
  }
  // Everything the terminal holds unread.
  std::string drain() {
    std::string got;
    char bytes[65536];
    for (;;) {
      struct pollfd ready {
        master_, POLLIN, 0
      };
      if (poll(&ready, 1, 100) != 1) return got;
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) return got;
      got.append(bytes, static_cast<std::size_t>(count));
    }
  }

  int master_ = -1, terminal_ = -1;
};

// A picture far larger than the terminal holds, on a terminal that takes
// nothing more: the write gives up after the stall, the rest never sent.
// The closing goes out first once the terminal reads again, before the
// next bytes; the next picture then goes whole.
TEST_F(StalledTerminal, APictureTheTerminalStopsTakingIsDroppedAndClosedFirstThing) {
  const std::string picture = "\x1bPq\"1;1;100;100" + std::string(4 << 20, '~') + "\x1b\\";
  // Should the write never give up, the terminal reads again after a while
  // so that the test ends (and fails) instead of waiting for good.
  std::atomic<bool> returned{false};
  std::thread rescue([&] {
    for (int i = 0; i < 200 && !returned; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!returned) drain();
  });
  const bool whole = writeWholeSequence(terminal_, picture, 200);
  returned = true;
  rescue.join();
  EXPECT_FALSE(whole);
  const std::string cut = drain();
  ASSERT_GT(cut.size(), 0u);
  EXPECT_LT(cut.size(), picture.size());
  EXPECT_EQ(cut, picture.substr(0, cut.size()));

  writeToTerminal(terminal_, "next", 4);
  EXPECT_EQ(drain(), std::string(ST) + NORMAL + "next");
  const std::string small = "\x1bPq\"1;1;6;6!6~\x1b\\";
  EXPECT_TRUE(writeWholeSequence(terminal_, small, 200));
  EXPECT_EQ(drain(), small);
}

}  // namespace
