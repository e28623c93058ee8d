// Key reads from a descriptor: the wait for a lone ESC, signals waking a read, Ctrl-Z, a lost terminal; real pauses.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/signals.h"
#include "platform/terminal/detail/terminal_keys.h"
#include "platform/terminal/detail/terminal_pause_clock.h"
#include "platform/terminal/key_decoder.h"

namespace {

struct Ended {
  int signal;
};

void throwEnded(int signal) { throw Ended{signal}; }

using Clock = std::chrono::steady_clock;

// A stand-in for the stop as a job: it notes how many keys had been read,
// and may do what happens meanwhile (time passes, keys are typed).
struct StopRecord {
  int keysRead = 0;
  std::vector<int> stops;  // keysRead at each stop
  void (*meanwhile)() = nullptr;
};

StopRecord stopRecord;

void recordStop() {
  stopRecord.stops.push_back(stopRecord.keysRead);
  if (stopRecord.meanwhile != nullptr) stopRecord.meanwhile();
}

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
    stopRecord = StopRecord{};
    setSuspendStep(recordStop);
  }
  void TearDown() override {
    setSuspendStep(nullptr);
    if (sender_.joinable()) sender_.join();
    close(ends_[0]);
    if (ends_[1] >= 0) close(ends_[1]);
    resetSignals();
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int read() {
    const int code = keys_->nextKey();
    ++stopRecord.keysRead;
    return code;
  }
  void signalLater(int signal, int milliseconds) {
    sender_ = std::thread([signal, milliseconds] {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      kill(getpid(), signal);
    });
  }

  int ends_[2] = {-1, -1};
  std::unique_ptr<TerminalKeys> keys_;
  std::thread sender_;
};

TEST_F(TerminalKeyReads, SequenceAndPlainKeysInOneRead) {
  type("\x1b[Ax\xc3\xa9\x7f");
  EXPECT_EQ(keys_->nextKey(), 0);
  EXPECT_EQ(keys_->nextKey(), 72);
  EXPECT_EQ(keys_->nextKey(), 'x');
  EXPECT_EQ(keys_->nextKey(), 0x82);
  EXPECT_EQ(keys_->nextKey(), 8);
}

// A second click on the same cell at once is a double click; a third
// starts again, and a click elsewhere, or on the same cell after the
// double-click time, is a click.
TEST_F(TerminalKeyReads, ASecondClickOnTheSameCellIsADoubleClick) {
  const auto code = [](MouseAction action, int column, int row) {
    return mouseCode(MouseEvent{action, column, row});
  };
  type("\x1b[<0;5;7M\x1b[<0;5;7m\x1b[<0;5;7M\x1b[<0;5;7M\x1b[<0;6;7M");
  EXPECT_EQ(read(), code(MouseAction::click, 5, 7));
  EXPECT_EQ(read(), code(MouseAction::doubleClick, 5, 7));
  EXPECT_EQ(read(), code(MouseAction::click, 5, 7));
  EXPECT_EQ(read(), code(MouseAction::click, 6, 7));
  std::this_thread::sleep_for(std::chrono::milliseconds(DOUBLE_CLICK_MS + 50));
  type("\x1b[<0;6;7M\x1b[<64;6;7M");
  EXPECT_EQ(read(), code(MouseAction::click, 6, 7));
  EXPECT_EQ(read(), code(MouseAction::wheelUp, 6, 7));
}

TEST_F(TerminalKeyReads, LoneEscIsReadAfterItsShortWait) {
  type("\x1b");
  Clock::time_point start = Clock::now();
  EXPECT_EQ(keys_->nextKey(), 27);
  long long waited = millisecondsSince(start);
  EXPECT_GE(waited, KEY_BYTE_WAIT_MS - 2);
  EXPECT_LT(waited, 1000);
}

TEST_F(TerminalKeyReads, EscThenLetterAtOnceIsEscAndTheLetter) {
  type("\x1by");
  EXPECT_EQ(keys_->nextKey(), 27);
  EXPECT_EQ(keys_->nextKey(), 'y');
}

TEST_F(TerminalKeyReads, SequenceSplitAcrossWritesIsOneKey) {
  type("\x1b[");
  std::thread rest([this] {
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
  const int expected[] = {PASTE_BEGIN, 'a', 'b', PASTE_END};
  for (int code : expected) EXPECT_EQ(keys_->nextKey(), code);
  EXPECT_GE(millisecondsSince(start), PASTE_BYTE_WAIT_MS - 2);
  type("x");
  EXPECT_EQ(keys_->nextKey(), 'x');
}

TEST_F(TerminalKeyReads, EndOfFileIsAHangUp) {
  close(ends_[1]);
  ends_[1] = -1;
  try {
    keys_->nextKey();
    FAIL() << "the ending did not run";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.signal, SIGHUP);
  }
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
  EXPECT_LT(millisecondsSince(start), 2000);
}

TEST_F(TerminalKeyReads, ResizeDoesNotEndAWaitingRead) {
  signalLater(SIGWINCH, 20);
  std::thread key([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    type("k");
  });
  EXPECT_EQ(keys_->nextKey(), 'k');
  key.join();
}

// Ctrl-Z is never read as a key: the stop runs where it was typed, and the
// keys typed after it are read after it.
TEST_F(TerminalKeyReads, CtrlZStopsAndTheKeysAfterItStay) {
  type(
      "a\x1a"
      "b\x1a");
  EXPECT_EQ(read(), 'a');
  EXPECT_EQ(read(), 'b');
  EXPECT_EQ(stopRecord.stops, std::vector<int>{1});
  type("c");
  EXPECT_EQ(read(), 'c');
  EXPECT_EQ(stopRecord.stops, (std::vector<int>{1, 2}));
}

// A wait for a key within a time (a picture's wait) stops for a Ctrl-Z
// and waits on, as a key read does: a Ctrl-Z alone is no key there, and
// a key typed after it is.
TEST_F(TerminalKeyReads, AWaitWithinATimeStopsForCtrlZAndWaitsOn) {
  type("\x1a");
  EXPECT_FALSE(keys_->keyWithin(50));
  EXPECT_EQ(stopRecord.stops.size(), 1u);
  type(
      "\x1a"
      "d");
  EXPECT_TRUE(keys_->keyWithin(50));
  EXPECT_EQ(stopRecord.stops.size(), 2u);
  EXPECT_EQ(read(), 'd');
}

TEST_F(TerminalKeyReads, ACtrlZInsideAPasteIsPastedText) {
  type(
      "\x1b[200~a\x1a"
      "b\x1b[201~");
  const int expected[] = {PASTE_BEGIN, 'a', 26, 'b', PASTE_END};
  for (int code : expected) EXPECT_EQ(read(), code);
  EXPECT_TRUE(stopRecord.stops.empty());
}

int typedAfterTheStop = -1;

// Then no handler notes it (and a test that waits for it would wait for good).
bool stopIgnoredAtStart() {
  struct sigaction action {};
  sigaction(SIGTSTP, nullptr, &action);
  return action.sa_handler == SIG_IGN;
}

// A SIGTSTP from outside wakes a waiting read, which stops and then waits
// on: the key typed after the stop is the one read.
TEST_F(TerminalKeyReads, ASigtstpFromOutsideStopsAWaitingRead) {
  if (stopIgnoredAtStart()) GTEST_SKIP() << "SIGTSTP was ignored when the tests started";
  typedAfterTheStop = ends_[1];
  stopRecord.meanwhile = [] {
    ssize_t written = write(typedAfterTheStop, "k", 1);
    (void)written;
  };
  signalLater(SIGTSTP, 20);
  EXPECT_EQ(read(), 'k');
  EXPECT_EQ(stopRecord.stops, std::vector<int>{0});
}

// A stop asked for while a paste is half read waits for its rest: stopped
// meanwhile for longer than a paste's wait, the paste would be taken as cut
// off, and its rest read as keys.
TEST_F(TerminalKeyReads, AStopWaitsForAPasteHalfRead) {
  type("\x1b[200~ab");
  for (int code : {PASTE_BEGIN, int{'a'}, int{'b'}}) EXPECT_EQ(read(), code);
  stopRecord.meanwhile = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(PASTE_BYTE_WAIT_MS + 100));
  };
  raise(SIGTSTP);
  type("c\x1b[201~x");
  for (int code : {int{'c'}, PASTE_END, int{'x'}}) EXPECT_EQ(read(), code);
  EXPECT_EQ(stopRecord.stops.size(), 1u);
}

TEST_F(TerminalKeyReads, PauseLastsItsTimeAndEndsAtATermination) {
  TerminalPauseClock clock(nullptr);
  Clock::time_point start = Clock::now();
  clock.pause(40);
  EXPECT_GE(millisecondsSince(start), 39);

  signalLater(SIGHUP, 50);
  start = Clock::now();
  EXPECT_FALSE(waitMilliseconds(10000, nullptr));
  EXPECT_LT(millisecondsSince(start), 2000);
  EXPECT_EQ(pendingTermination(), SIGHUP);
}

// A SIGTSTP during a pause stops at once, not at the pause's end.
TEST_F(TerminalKeyReads, APauseStopsAtOnceForASigtstp) {
  if (stopIgnoredAtStart()) GTEST_SKIP() << "SIGTSTP was ignored when the tests started";
  stopRecord.meanwhile = [] { raise(SIGHUP); };  // ends the long pause
  signalLater(SIGTSTP, 20);
  EXPECT_FALSE(waitMilliseconds(10000, nullptr));
  EXPECT_EQ(stopRecord.stops.size(), 1u);
}

}  // namespace
