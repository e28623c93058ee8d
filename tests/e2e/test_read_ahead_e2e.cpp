// End to end on a modelled network mount: a termination while the readers wait on a cold build ends the run at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e/processes.h"
#include "e2e/tmux_session.h"
#include "support/picture_set.h"
#include "support/scratch_directory.h"

namespace {

// ../shared/perf/netfs.c, a FUSE passthrough whose every request waits a
// round trip, mounted over a folder for one test and unmounted after it.
class NetworkMount {
 public:
  // Empty when it is mounted; otherwise why it cannot be.
  std::string mount(const TmuxSession& tmux, const std::string& backing, const std::string& at,
                    int delayMicroseconds) {
    const std::string source = ZANTOR_SOURCE_DIR "/../shared/perf/netfs.c";
    if (geteuid() != 0) return "mounting the network model (FUSE) needs root";
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "there is no /dev/fuse";
    if (access(source.c_str(), R_OK) != 0) return "the network model's source is not at hand";
    const std::string program = tmux.path("netfs");
    const std::string build = "cc -O2 -o " + TmuxSession::shellQuote(program) + " " +
                              TmuxSession::shellQuote(source) +
                              " $(pkg-config --cflags --libs fuse3) 2>/dev/null";
    if (std::system(build.c_str()) != 0) return "the network model does not build (libfuse3-dev)";
    const std::string delay = tmux.path("delay_us");
    tmux.writeFile(delay, std::to_string(delayMicroseconds) + "\n");
    mountPoint_ = at;
    daemon_ = fork();
    if (daemon_ == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 1), dup2(quiet, 2);
      execl(program.c_str(), program.c_str(), backing.c_str(), delay.c_str(), at.c_str(), "-f",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Mounted once the mount point is another device than its parent.
    struct stat parent {
    }, point{};
    stat(tmux.scratch().c_str(), &parent);
    for (int tries = 0; tries < 200; ++tries) {
      if (stat(at.c_str(), &point) == 0 && point.st_dev != parent.st_dev) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "the network model could not be mounted (FUSE refused)";
  }
  ~NetworkMount() {
    if (daemon_ <= 0) return;
    const std::string unmount =
        "fusermount3 -u " + TmuxSession::shellQuote(mountPoint_) + " 2>/dev/null";
    if (std::system(unmount.c_str()) != 0) kill(daemon_, SIGTERM);
    int status = 0;
    waitpid(daemon_, &status, 0);
  }

 private:
  pid_t daemon_ = -1;
  std::string mountPoint_;
};

TEST(ReadAheadEndToEnd, ATerminationDuringAColdBuildOnANetworkMountEndsItAtOnce) {
  TmuxSession tmux;
  const std::string backing = tmux.path("backing") + "/";
  const std::string mounted = tmux.path("mnt");
  ASSERT_EQ(mkdir(backing.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(mounted.c_str(), 0755), 0);
  writePictureSet(backing, 700);
  const std::string old =
      "OLD      GIF  89a    2x  2x2   GS     1000  03-15-94   2:07p\r\n"
      "         the catalogue before the build\r\n";
  tmux.writeFile(backing + "ZANTOR.CAT", old);

  NetworkMount network;
  const std::string refused = network.mount(tmux, backing, mounted, 5000);  // 5 ms a request
  if (!refused.empty()) GTEST_SKIP() << refused;

  tmux.start(TmuxSession::zantorCommand({mounted}));
  ASSERT_TRUE(tmux.waitForText("the catalogue before the build")) << tmux.capture();
  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"y"});
  ASSERT_TRUE(tmux.waitForText("Building Catalogue...")) << tmux.capture();
  // Well into the pictures (some 170 of 700 by then): on a cold mount every
  // one waits two round trips at least.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const int pid = tmux.programPid();
  ASSERT_GT(pid, 0);
  const std::string during = tmux.capture();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitForProcessGone(pid, std::chrono::seconds(5))) << tmux.capture();
  const auto took = std::chrono::steady_clock::now() - sent;

  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_NE(during.find("Building Catalogue..."), std::string::npos) << during;
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 128 + SIGTERM);
  EXPECT_EQ(readWholeFile(backing + "ZANTOR.CAT"), old);
  EXPECT_FALSE(tmux.fileExists("TMP1.$$$"));
}

}  // namespace
