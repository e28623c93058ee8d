// Termination and stop signals noted by handlers and run in the program's thread; the child guards.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/console/keyboard.h"
#include "platform/files/dos_files.h"
#include "platform/shell/command_interpreter.h"
#include "platform/shell/printer.h"
#include "platform/system/child_spawn.h"
#include "platform/system/signals.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"

namespace {

// Raises real signals in the test process and checks that handlers only leave a note, which the
// program's thread acts on later when it runs the pending termination, redraw or stop. Cases that
// must die by a signal run in a forked child whose wait status is examined. Ended carries the
// signal number out of a throwing termination handler, so a test can catch the ending instead of
// dying. Notes, handlers and the suspend step are process-wide, so the fixture resets the notes
// around each test.
struct Ended {
  int signal;
};

void throwEnded(int signal) { throw Ended{signal}; }

class Signals : public testing::Test {
 protected:
  // The handlers must be in place before a test raises anything: the default action of SIGTERM or
  // SIGHUP would end the test program.
  void SetUp() override {
    installSignalHandlers();
    resetSignals();
  }
  void TearDown() override {
    resetSignals();
    // A test's ScriptedKeys lives in its body and is gone by now, so the key source must not keep
    // pointing at it.
    setKeySource(nullptr);
  }
};

// A poll with timeout 0 neither waits nor takes bytes, so the descriptor stays readable until
// drainSignalWake().
bool wakeReadable() {
  struct pollfd wake {
    signalWakeDescriptor(), POLLIN, 0
  };
  return poll(&wake, 1, 0) == 1;
}

// Passing a null new action makes sigaction only report the handler, leaving the one under test
// installed.
void (*currentHandler(int signal))(int) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

TEST_F(Signals, TerminationSignalsAreNotedAndWakeThePipe) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // The first termination noted is kept, so without this the second round would still find
    // SIGINT.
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
    // Without SA_RESTART a blocking call returns EINTR, which gives its caller a chance to look at
    // the note.
    EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << signal;
    EXPECT_NE(action.sa_handler, SIG_DFL) << signal;
  }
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
  // The scripted 'a' must still be queued, which shows that the termination ran before the key
  // source was asked.
  EXPECT_FALSE(keys.empty()) << "the key was read although the program was ending";
}

TEST_F(Signals, LostTerminalCountsAsHangUp) {
  noteTerminalLost();
  EXPECT_EQ(pendingTermination(), SIGHUP);
}

// Two raises make one request: the first take returns true and clears it, the second finds
// nothing.
TEST_F(Signals, ResizeIsARedrawNotATermination) {
  EXPECT_FALSE(takeResizeRequest());
  raise(SIGWINCH);
  raise(SIGWINCH);
  EXPECT_EQ(pendingTermination(), 0);
  EXPECT_TRUE(wakeReadable());
  EXPECT_TRUE(takeResizeRequest());
  EXPECT_FALSE(takeResizeRequest());
}

int stopsRun = 0;
void countStop() { ++stopsRun; }

// SIGTSTP (when it was not ignored at the start) and Ctrl-Z's request are
// notes like the others: no termination, one stop for several requests,
// none while the ending runs, and dropped where nothing can stop.
TEST_F(Signals, StopRequestsRunTheSuspendStepOnce) {
  stopsRun = 0;
  setSuspendStep(countStop);
  // Raising an ignored SIGTSTP would leave no note, so in that case the request is made directly.
  if (currentHandler(SIGTSTP) != SIG_IGN) {
    raise(SIGTSTP);
    EXPECT_TRUE(wakeReadable());
  } else {
    requestSuspend();
  }
  requestSuspend();
  EXPECT_EQ(pendingTermination(), 0);
  runPendingSuspend();
  runPendingSuspend();
  EXPECT_EQ(stopsRun, 1);

  // With no step set, the run uses up the request, so setting countStop again afterwards finds
  // nothing to do and the count stays 1.
  setSuspendStep(nullptr);
  requestSuspend();
  runPendingSuspend();
  setSuspendStep(countStop);
  runPendingSuspend();
  EXPECT_EQ(stopsRun, 1) << "a request without a step is dropped";

  // The throw leaves the ending marked as running, and that is the state in which the next stop
  // request must do nothing.
  setTerminationHandler(throwEnded);
  raise(SIGTERM);
  EXPECT_THROW(runPendingTermination(), Ended);
  requestSuspend();
  runPendingSuspend();
  EXPECT_EQ(stopsRun, 1) << "no stop while the ending runs";
  setSuspendStep(nullptr);
}

// Runs `body` in a forked child and returns its wait status.
template <typename Body>
int inChild(Body body) {
  // The child gets copies of the handlers and notes, so what it raises leaves the test process
  // untouched.
  pid_t child = fork();
  if (child == 0) {
    body();
    // _exit skips exit handlers and the flushing of copied stdio buffers. Status 0 means that the
    // body returned, which the callers count as a failure.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// The handler runs in the forked child, whose memory the test cannot see, so the signal number
// comes back through this pipe end.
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
  // With the child gone and this end closed, a pipe nobody wrote to gives end of file instead of
  // blocking the read.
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
    // A signal raised while ignored is discarded, not held back, so nothing is pending now or
    // after the guard ends.
    raise(SIGINT);
    raise(SIGQUIT);
    EXPECT_EQ(pendingTermination(), 0);
    { ChildSignalGuard inner; }
    EXPECT_EQ(currentHandler(SIGINT), SIG_IGN) << "an inner guard must not end the outer one";
  }
  EXPECT_EQ(currentHandler(SIGINT), interruptHandler);
  EXPECT_EQ(currentHandler(SIGQUIT), quitHandler);
  raise(SIGINT);
  EXPECT_EQ(pendingTermination(), SIGINT);
}

// Only the action is inspected: raising SIGTSTP under its default action would stop the test
// program itself.
TEST_F(Signals, JobStopGuardGivesSigtstpItsDefaultActionWhileAlive) {
  void (*stopHandler)(int) = currentHandler(SIGTSTP);
  {
    JobStopGuard guard;
    EXPECT_EQ(currentHandler(SIGTSTP), SIG_DFL);
    { JobStopGuard inner; }
    EXPECT_EQ(currentHandler(SIGTSTP), SIG_DFL) << "an inner guard must not end the outer one";
  }
  EXPECT_EQ(currentHandler(SIGTSTP), stopHandler);
}

// A child started the way ZANTOR starts its viewers and the spooler.
TEST_F(Signals, ChildOfAGuardedProcessGetsDefaultInterrupt) {
  // Ignored signals stay ignored across exec. Without the spawn attributes the shell would inherit
  // that from the guard, survive its own SIGINT and exit with 0.
  ChildSignalGuard guard;
  posix_spawnattr_t attributes;
  initChildSpawnAttributes(attributes);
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

// True once the process has gone (or is a zombie nobody reaps), polled for
// at most ten seconds.
bool processGone(const std::string& pidText) {
  // The stat line starts with pid, name in parentheses and state letter. A name containing a space
  // would put the wrong word into state.
  const std::string stat = "/proc/" + pidText + "/stat";
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(stat);
    std::string pid, name, state;
    if (!(in >> pid >> name >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A program (a viewer's batch file or lp) that notes its pid, sends SIGTERM
// to ZANTOR and then runs on; `before` runs first.
std::string terminatingChild(const std::string& directory, const std::string& before = "") {
  // The pid is written before the signal goes out, and exec keeps it, so the file names the
  // sleeping process. $PPID reaches ZANTOR only if it starts the script directly.
  return before + "echo $$ > " + directory + "child.pid\nkill -TERM $PPID\nexec sleep 600\n";
}

// An empty string differs from null: the program is still installed, with nothing run before it
// notes its pid.
struct WaitCase {
  const char* name;
  const char* lpBefore;      // null: no lp on PATH
  const char* viewerBefore;  // null: no viewer batch file
  void (*wait)(const std::string& directory);
};

// Each line is 43 bytes, so 5000 lines make 215000, more than the 65536 a Linux pipe holds by
// default, while a single line fits.
void writeLines(DosFile* printer, int count) {
  for (int i = 0; i < count; ++i)
    writeText(printer, "PIC00001 GIF  87a  640x480x256 GS   123456\n");
}

// A termination is acted on wherever the program waits: the process ends by
// the signal, and a child still running (lp, a viewer) is sent SIGTERM.
TEST_F(Signals, TerminationIsActedOnWhereverTheProgramWaits) {
  const WaitCase cases[] = {
      {"aFileRead", nullptr, nullptr,
       [](const std::string& directory) {
         // This only leaves a note; the file calls that follow have to act on it.
         raise(SIGTERM);
         DosFile* file = openFile(directory + "child.pid", "rb");
         if (file != nullptr) readByte(file);
       }},
      {"aDirectoryListing", nullptr, nullptr,
       [](const std::string& directory) {
         raise(SIGTERM);
         FindRecord found;
         findFirst(directory + "*.GIF", 0, found);
       }},
      {"aViewer", nullptr, "",
       [](const std::string& directory) { runCommandLine("ZANTORV.BAT", directory); }},
      {"aPrinterPipeThatIsFull", "", nullptr,
       [](const std::string&) { writeLines(openPrinter(), 5000); }},
      {"bytesLpHasNotTaken", "", nullptr,
       [](const std::string&) {
         // This lp never reads, so the one line sits in the pipe and the wait falls in
         // closeFile().
         DosFile* printer = openPrinter();
         writeLines(printer, 1);
         closeFile(printer);
       }},
      {"anLpThatDoesNotEnd", "cat > /dev/null\n", nullptr,
       [](const std::string&) {
         // cat ends only at end of input, so lp sends its SIGTERM after the pipe is closed, while
         // closeFile() waits for lp to exit.
         DosFile* printer = openPrinter();
         writeLines(printer, 1);
         closeFile(printer);
       }},
  };
  const char* path = std::getenv("PATH");
  // A copy is needed because setenv below may invalidate the pointer getenv returned.
  const std::string oldPath = path != nullptr ? path : "";
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetSignals();
    ScratchDirectory scratch;
    const std::string directory = scratch.path();
    // The empty file gives the file read something to open, and where no child runs it stays
    // empty, which skips the check at the end.
    writeWholeFile(directory + "child.pid", "");
    if (c.lpBefore != nullptr) {
      writeWholeFile(directory + "lp", "#!/bin/sh\n" + terminatingChild(directory, c.lpBefore));
      ASSERT_EQ(chmod((directory + "lp").c_str(), 0755), 0);
    }
    if (c.viewerBefore != nullptr)
      writeWholeFile(directory + "ZANTORV.BAT", terminatingChild(directory, c.viewerBefore));
    setenv("PATH", (directory + ":" + oldPath).c_str(), 1);
    const auto wait = c.wait;
    int status = inChild([&] {
      // If a wait never ends, SIGALRM kills the child, and the status check fails instead of the
      // test hanging.
      alarm(30);  // today's waits would never end
      resetDosFiles();
      wait(directory);
    });
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
    const std::string child = readWholeFile(directory + "child.pid");
    if (!child.empty()) {
      // The lp or viewer is a grandchild, which waitpid cannot wait for, so /proc is polled. The
      // substr drops the newline echo wrote: "1234\n" becomes "1234".
      EXPECT_TRUE(processGone(child.substr(0, child.size() - 1)));
    }
  }
}

}  // namespace
