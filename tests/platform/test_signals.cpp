// Termination signals noted by handlers and run in the program's thread; the child guard.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/child_spawn.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

namespace {

// Raises real signals in the test process and checks what the handlers leave behind: a noted
// termination, a resize request and a readable wake descriptor. The note is acted on later, when
// runPendingTermination or a key read finds it and calls the registered handler. The handler used
// in most of these checks throws, so the ending unwinds into the test instead of stopping the test
// program. Where the process really has to die, a forked child does so and its wait status is
// examined.
struct Ended {
  int signal;
};

void throwEnded(int signal) { throw Ended{signal}; }

class Signals : public testing::Test {
 protected:
  void SetUp() override {
    installSignalHandlers();
    resetSignals();
  }
  void TearDown() override {
    // All tests share one process, so a termination still noted here would end a key read in a
    // later one.
    resetSignals();
    setKeySource(nullptr);
  }
};

bool wakeReadable() {
  // The zero timeout makes this a mere look: it neither waits nor takes the byte out of the pipe.
  struct pollfd wake {signalWakeDescriptor(), POLLIN, 0};
  return poll(&wake, 1, 0) == 1;
}

void (*currentHandler(int signal))(int) {
  struct sigaction action {};
  // With a null new action sigaction changes nothing and just reports the current one.
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

TEST_F(Signals, TerminationSignalsAreNotedAndWakeThePipe) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // The first termination noted is the one kept, so without this reset SIGTERM in the second
    // round would still report SIGINT.
    resetSignals();
    ASSERT_FALSE(wakeReadable());
    raise(signal);
    EXPECT_EQ(pendingTermination(), signal);
    EXPECT_TRUE(wakeReadable());
    drainSignalWake();
    EXPECT_FALSE(wakeReadable());
    EXPECT_EQ(pendingTermination(), signal) << "draining keeps the note";
  }
}

TEST_F(Signals, HandlersDoNotRestartCallsAndSigpipeIsIgnored) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    // Without SA_RESTART a blocking call the signal interrupts can fail with EINTR, which gives
    // the program a chance to see the note instead of going on waiting.
    EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << signal;
    EXPECT_NE(action.sa_handler, SIG_DFL) << signal;
  }
  // With SIGPIPE ignored, writing to a pipe nobody reads fails with EPIPE instead of ending the
  // process.
  EXPECT_EQ(currentHandler(SIGPIPE), SIG_IGN);
}

TEST_F(Signals, FirstTerminationIsTheOneRun) {
  raise(SIGINT);
  raise(SIGTERM);
  EXPECT_EQ(pendingTermination(), SIGINT);
}

TEST_F(Signals, PendingTerminationRunsTheHandler) {
  setTerminationHandler(throwEnded);
  runPendingTermination();  // nothing pending: nothing runs
  raise(SIGHUP);
  try {
    runPendingTermination();
    FAIL() << "the handler did not run";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.signal, SIGHUP);
  }
  // While the ending runs, key reads and pauses inside it do not start it again.
  EXPECT_NO_THROW(runPendingTermination());
}

TEST_F(Signals, KeyReadRunsAPendingTerminationBeforeReading) {
  ScriptedKeys keys({'a'});
  setKeySource(&keys);
  setTerminationHandler(throwEnded);
  raise(SIGTERM);
  EXPECT_THROW(readKey(), Ended);
  EXPECT_FALSE(keys.empty()) << "the key was read although the program was ending";
}

TEST_F(Signals, LostTerminalCountsAsHangUp) {
  // No signal is raised here; the loss of the terminal goes into the same note that a real SIGHUP
  // would leave.
  noteTerminalLost();
  EXPECT_EQ(pendingTermination(), SIGHUP);
}

TEST_F(Signals, ResizeIsARedrawNotATermination) {
  EXPECT_FALSE(takeResizeRequest());
  raise(SIGWINCH);
  // Two signals before the request is taken merge into one: the first take answers true and clears
  // it, the second finds nothing.
  raise(SIGWINCH);
  EXPECT_EQ(pendingTermination(), 0);
  EXPECT_TRUE(wakeReadable());
  EXPECT_TRUE(takeResizeRequest());
  EXPECT_FALSE(takeResizeRequest());
}

// Runs `body` in a forked child and returns its wait status.
template <typename Body>
int inChild(Body body) {
  pid_t child = fork();
  if (child == 0) {
    body();
    // Leaves the child without running the rest of the tests or flushing output buffers copied
    // from the parent. A body that returns therefore shows up as a normal exit, which the
    // WIFSIGNALED checks reject.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// The termination handler is a plain function pointer and carries no state, so the pipe's write
// end reaches it through this global. It has to be set before the fork for the child to inherit
// it.
int handlerRecord = -1;
void recordAndReturn(int signal) {
  ssize_t ignored = write(handlerRecord, &signal, sizeof signal);
  (void)ignored;
}

TEST_F(Signals, WithoutAHandlerTheProcessEndsByTheSignal) {
  int status = inChild([] {
    raise(SIGTERM);
    runPendingTermination();
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST_F(Signals, AHandlerThatReturnsStillEndsTheProcess) {
  int record[2];
  ASSERT_EQ(pipe(record), 0);
  handlerRecord = record[1];
  int status = inChild([] {
    setTerminationHandler(recordAndReturn);
    raise(SIGHUP);
    runPendingTermination();
  });
  // The child is dead by now, so this closes the last write end. If the handler never wrote, the
  // read below then gets end of file and fails the check instead of blocking forever.
  close(record[1]);
  int recorded = 0;
  EXPECT_EQ(read(record[0], &recorded, sizeof recorded), static_cast<ssize_t>(sizeof recorded));
  close(record[0]);
  EXPECT_EQ(recorded, SIGHUP);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

TEST_F(Signals, ChildGuardIgnoresInterruptAndQuitWhileAlive) {
  void (*interruptHandler)(int) = currentHandler(SIGINT);
  void (*quitHandler)(int) = currentHandler(SIGQUIT);
  {
    ChildSignalGuard guard;
    EXPECT_EQ(currentHandler(SIGINT), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGQUIT), SIG_IGN);
    raise(SIGINT);
    raise(SIGQUIT);
    // An ignored signal is discarded by the system, so it leaves no note that could end the
    // program once the guard is gone.
    EXPECT_EQ(pendingTermination(), 0);
    {
      ChildSignalGuard inner;
    }
    EXPECT_EQ(currentHandler(SIGINT), SIG_IGN) << "an inner guard must not end the outer one";
  }
  EXPECT_EQ(currentHandler(SIGINT), interruptHandler);
  EXPECT_EQ(currentHandler(SIGQUIT), quitHandler);
  raise(SIGINT);
  EXPECT_EQ(pendingTermination(), SIGINT);
}

// A child started the way ZANTOR starts its viewers and the spooler.
TEST_F(Signals, ChildOfAGuardedProcessGetsDefaultInterrupt) {
  ChildSignalGuard guard;
  posix_spawnattr_t attributes;
  initChildSpawnAttributes(attributes);
  // The shell sends SIGINT to itself. Ignored signals stay ignored across exec, so without
  // attributes that restore the default the shell would outlive its own signal and reach exit 0.
  char shell[] = "/bin/sh", command[] = "-c", script[] = "kill -INT $$; exit 0";
  char* arguments[] = {shell, command, script, nullptr};
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, &attributes, arguments, environ), 0);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
