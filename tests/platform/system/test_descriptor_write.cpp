// Writing all bytes: partial writes continued, a full descriptor waited on or given up, faults and signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system/descriptor_write.h"
#include "platform/system/signals.h"

namespace {

// A pipe whose write end does not block, so that filling it shows as EAGAIN.
class FullablePipe : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    capacity = static_cast<std::size_t>(fcntl(ends[1], F_GETPIPE_SZ));
    text.resize(capacity + 1000);
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  }
  void TearDown() override {
    for (int end : ends)
      if (end >= 0) close(end);
  }
  // Everything waiting in the pipe.
  std::string drain() {
    std::string got;
    char buffer[4096];
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }
  int ends[2] = {-1, -1};
  std::size_t capacity = 0;
  std::string text;
};

TEST_F(FullablePipe, AFullDescriptorIsGivenUpWithoutAWait) {
  errno = 0;
  EXPECT_EQ(writeAllBytes(ends[1], text.data(), text.size()), capacity);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(drain(), text.substr(0, capacity));
}

TEST_F(FullablePipe, TheWaitForRoomIsToldWhatWentOutAndDecides) {
  std::string drained;
  std::vector<std::size_t> told;
  WriteWays ways;
  ways.waitForRoom = [&](std::size_t written) {
    told.push_back(written);
    drained += drain();
    return true;
  };
  EXPECT_EQ(writeAllBytes(ends[1], text.data(), text.size(), ways), text.size());
  EXPECT_EQ(drained + drain(), text);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), capacity);

  ways.waitForRoom = [&](std::size_t) { return false; };
  EXPECT_EQ(writeAllBytes(ends[1], text.data(), text.size(), ways), capacity);
}

TEST_F(FullablePipe, AnInjectedFaultEndsTheWriteWhereItComes) {
  int calls = 0;
  WriteWays ways;
  ways.failsNow = [&] {
    if (++calls < 2) return false;
    errno = ENOSPC;
    return true;
  };
  ways.waitForRoom = [&](std::size_t) {
    drain();
    return true;
  };
  EXPECT_EQ(writeAllBytes(ends[1], text.data(), text.size(), ways), capacity)
      << "the second write fails";
  EXPECT_EQ(errno, ENOSPC);
  calls = 1;
  EXPECT_EQ(writeAllBytes(ends[1], text.data(), text.size(), ways), 0u) << "the first write fails";
}

TEST_F(FullablePipe, AGoneReaderEndsTheWrite) {
  signal(SIGPIPE, SIG_IGN);
  close(ends[0]);
  ends[0] = -1;
  EXPECT_EQ(writeAllBytes(ends[1], text.data(), text.size()), 0u);
  EXPECT_EQ(errno, EPIPE);
}

struct Ended {
  int signal;
};

extern "C" void interrupt(int) {}

// A write that a signal cuts short is where a pending termination is acted
// on: the blocked write to a full pipe ends by the handler, not never.
TEST_F(FullablePipe, ASignalCuttingTheWriteShortRunsAPendingTermination) {
  installSignalHandlers();
  resetSignals();
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);
  struct sigaction action {
  }, old{};
  action.sa_handler = interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &old);  // no SA_RESTART: the write returns EINTR
  noteTerminalLost();
  setTerminationHandler([](int signal) { throw Ended{signal}; });
  struct itimerval every20ms {
    {0, 20000}, { 0, 20000 }
  }, off{};
  setitimer(ITIMER_REAL, &every20ms, nullptr);
  int endedBy = 0;
  try {
    writeAllBytes(ends[1], text.data(), text.size());
  } catch (const Ended& ended) {
    endedBy = ended.signal;
  }
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  resetSignals();
  EXPECT_EQ(endedBy, SIGHUP);
}

}  // namespace
