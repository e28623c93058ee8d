// Key reads from a descriptor: the wait for a lone ESC, signals waking a read, a lost terminal; real pauses.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/key_decoder.h"
#include "platform/real_pause_clock.h"
#include "platform/signals.h"
#include "platform/terminal_keys.h"

namespace {

// Feeds bytes into a pipe that stands for the terminal and checks the codes nextKey hands out, one
// per call, with extended keys as a 0 followed by a second code. Time matters as much as the
// bytes: an unfinished sequence and an unfinished paste each have their own wait. Signals and late
// bytes come from helper threads while the main thread blocks in a read or a pause. The
// termination handler throws, so an ending surfaces in the test as an Ended exception.
struct Ended {
  int signal;
};

void throwEnded(int signal) { throw Ended{signal}; }

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A terminal stand-in: the keys read from a pipe's read end.
class TerminalKeyReads : public testing::Test {
 protected:
  void SetUp() override {
    installSignalHandlers();
    resetSignals();
    setTerminationHandler(throwEnded);
    ASSERT_EQ(pipe(ends_), 0);
    keys_ = std::make_unique<TerminalKeys>(ends_[0], nullptr);
  }
  void TearDown() override {
    // Must come first: destroying a thread that is still joinable ends the program, and a signal
    // sent after the reset would carry over into the next test.
    if (sender_.joinable()) sender_.join();
    close(ends_[0]);
    // A test that closes the write end itself sets it to -1, which keeps it from being closed
    // twice.
    if (ends_[1] >= 0) close(ends_[1]);
    resetSignals();
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void signalLater(int signal, int milliseconds) {
    // Use once per test: assigning to a thread that is still joinable calls std::terminate.
    sender_ = std::thread([signal, milliseconds] {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      // Addressed to the whole process, so the system may run the handler in either thread; the
      // blocked reader cannot count on being the one interrupted.
      kill(getpid(), signal);
    });
  }

  int ends_[2] = {-1, -1};
  std::unique_ptr<TerminalKeys> keys_;
  std::thread sender_;
};

TEST_F(TerminalKeyReads, SequenceAndPlainKeysInOneRead) {
  // One write with four keys: ESC [ A is the up arrow (0, 72), x is itself, C3 A9 is the UTF-8
  // form of 0x82 in CP437, and 7F comes out as backspace, 8.
  type("\x1b[Ax\xc3\xa9\x7f");
  EXPECT_EQ(keys_->nextKey(), 0);
  EXPECT_EQ(keys_->nextKey(), 72);
  EXPECT_EQ(keys_->nextKey(), 'x');
  EXPECT_EQ(keys_->nextKey(), 0x82);
  EXPECT_EQ(keys_->nextKey(), 8);
}

TEST_F(TerminalKeyReads, LoneEscIsReadAfterItsShortWait) {
  type("\x1b");
  Clock::time_point start = Clock::now();
  EXPECT_EQ(keys_->nextKey(), 27);
  long long waited = millisecondsSince(start);
  // ESC may be the start of a sequence, so it is held back until the wait runs out; 2 ms are
  // allowed for timer rounding.
  EXPECT_GE(waited, KEY_BYTE_WAIT_MS - 2);
  EXPECT_LT(waited, 1000);
}

TEST_F(TerminalKeyReads, EscThenLetterAtOnceIsEscAndTheLetter) {
  type("\x1by");
  // The letter shows that no sequence follows, so ESC is released and y is kept for the next call.
  EXPECT_EQ(keys_->nextKey(), 27);
  EXPECT_EQ(keys_->nextKey(), 'y');
}

TEST_F(TerminalKeyReads, SequenceSplitAcrossWritesIsOneKey) {
  type("\x1b[");
  std::thread rest([this] {
    // Has to stay shorter than KEY_BYTE_WAIT_MS, or ESC would be given out as a key of its own
    // before the rest arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    type("6~");
  });
  EXPECT_EQ(keys_->nextKey(), 0);
  EXPECT_EQ(keys_->nextKey(), 81);
  rest.join();
}

// A paste's bytes may come in several writes with pauses longer than a
// key's wait: it stays one paste until its end marker.
TEST_F(TerminalKeyReads, APasteInSeveralWritesIsOnePaste) {
  type("\x1b[200~ab");
  std::thread rest([this] {
    // Long enough for a key's wait to run out, yet it must stay below PASTE_BYTE_WAIT_MS, or the
    // paste would be closed before its second half.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * KEY_BYTE_WAIT_MS));
    type("cd\x1b[201~e");
  });
  const int expected[] = {PASTE_BEGIN, 'a', 'b', 'c', 'd', PASTE_END, 'e'};
  for (int code : expected) EXPECT_EQ(keys_->nextKey(), code);
  rest.join();
}

// A paste whose end marker never comes ends after the paste's longer wait;
// what is typed afterwards is keys again.
TEST_F(TerminalKeyReads, APasteCutOffEndsAfterItsWait) {
  type("\x1b[200~ab");
  Clock::time_point start = Clock::now();
  // The PASTE_END is supplied by the reader after the wait, so a caller that saw PASTE_BEGIN still
  // gets its counterpart.
  const int expected[] = {PASTE_BEGIN, 'a', 'b', PASTE_END};
  for (int code : expected) EXPECT_EQ(keys_->nextKey(), code);
  EXPECT_GE(millisecondsSince(start), PASTE_BYTE_WAIT_MS - 2);
  type("x");
  EXPECT_EQ(keys_->nextKey(), 'x');
}

TEST_F(TerminalKeyReads, EndOfFileIsAHangUp) {
  // With its one write end closed, the pipe reports end of file, as a terminal that has gone away
  // can.
  close(ends_[1]);
  ends_[1] = -1;
  try {
    keys_->nextKey();
    FAIL() << "the ending did not run";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.signal, SIGHUP);
  }
  // The note remains after the handler has run and thrown.
  EXPECT_EQ(pendingTermination(), SIGHUP);
}

TEST_F(TerminalKeyReads, TerminationWakesAWaitingReadAtOnce) {
  signalLater(SIGTERM, 50);
  Clock::time_point start = Clock::now();
  try {
    keys_->nextKey();
    FAIL() << "the read returned without the ending";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.signal, SIGTERM);
  }
  // Nothing is ever typed, so without the wake the read would not return at all; the bound is wide
  // to allow for a slow machine.
  EXPECT_LT(millisecondsSince(start), 2000);
}

TEST_F(TerminalKeyReads, ResizeDoesNotEndAWaitingRead) {
  signalLater(SIGWINCH, 20);
  std::thread key([this] {
    // The resize comes at 20 ms and the key at 100, so the read is woken with nothing to deliver
    // and has to go back to waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    type("k");
  });
  EXPECT_EQ(keys_->nextKey(), 'k');
  key.join();
}

TEST_F(TerminalKeyReads, PauseLastsItsTimeAndEndsAtATermination) {
  RealPauseClock clock(nullptr);
  Clock::time_point start = Clock::now();
  clock.pause(40);
  EXPECT_GE(millisecondsSince(start), 39);

  signalLater(SIGHUP, 50);
  start = Clock::now();
  // False means the wait was cut short. It leaves the ending to its caller: the handler is not run
  // here, or Ended would be thrown, and the note stays pending.
  EXPECT_FALSE(waitMilliseconds(10000, nullptr));
  EXPECT_LT(millisecondsSince(start), 2000);
  EXPECT_EQ(pendingTermination(), SIGHUP);
}

}  // namespace
