// End to end on a pseudo-terminal: the kitty and sixel bytes of the pane and the viewer, whole and of the size expected, and kitty images deleted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/base64_text.h"
#include "support/gif_encoder.h"
#include "support/scratch_directory.h"

namespace {

constexpr int COLUMNS = 120, ROWS = 40, CELL_WIDTH = 10, CELL_HEIGHT = 20;

// The program on a pseudo-terminal of its own, 120x40 cells of 10x20
// pixels (or of pixels it does not tell); everything it writes is kept.
class PtyRun {
 public:
  PtyRun(const std::string& directory, const std::string& graphics, bool pixels = true) {
    struct winsize size {};
    size.ws_col = COLUMNS;
    size.ws_row = ROWS;
    size.ws_xpixel = pixels ? COLUMNS * CELL_WIDTH : 0;
    size.ws_ypixel = pixels ? ROWS * CELL_HEIGHT : 0;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("ZANTOR_GRAPHICS", graphics.c_str(), 1);
      setenv("PATH", "/nonexistent", 1);  // no ZANTORV.BAT anywhere
      unsetenv("TMUX");
      unsetenv("STY");
      if (chdir(directory.c_str()) != 0) _exit(126);
      execl(ZANTOR_BINARY, "zantor", ".", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Reads never wait: the terminal is polled first, and a read finds what
    // is there at most.
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  // Reads until `holds` is true of the output from `from` on, or ten seconds pass.
  bool waitFor(const std::function<bool(const std::string&)>& holds, std::size_t from = 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (holds(output.substr(std::min(from, output.size())))) return true;
      readSome(50);
    }
    return false;
  }
  bool waitForText(const std::string& text, std::size_t from = 0) {
    return waitFor([&](const std::string& out) { return out.find(text) != std::string::npos; },
                   from);
  }
  void send(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      ADD_FAILURE() << "keys not sent";
  }
  bool waitForExit() {
    waitFor([&](const std::string&) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) ended_ = true;
      return ended_;
    });
    // The rest of what it wrote, up to the end of the terminal.
    while (readSome(0)) {
    }
    return ended_;
  }

  // The terminal stops reading (the caller reads nothing meanwhile): true
  // once the program has filled it and waits, what there is to read no
  // longer growing.
  bool waitForFullTerminal() {
    int last = -1;
    for (int look = 0, still = 0; look < 200; ++look) {
      int unread = 0;
      if (ioctl(master_, FIONREAD, &unread) != 0) return false;
      still = unread == last && unread > 0 ? still + 1 : 0;
      if (still >= 6) return true;
      last = unread;
      usleep(50 * 1000);
    }
    return false;
  }
  void signal(int number) { ASSERT_EQ(kill(pid_, number), 0); }

  std::string output;
  int status = -1;  // as waitpid gives it, once ended

 private:
  // One read when the terminal has bytes within `waitMs`; false when none came.
  bool readSome(int waitMs) {
    struct pollfd ready {
      master_, POLLIN, 0
    };
    if (poll(&ready, 1, waitMs) != 1 || (ready.revents & POLLIN) == 0) return false;
    char bytes[65536];
    const ssize_t got = read(master_, bytes, sizeof bytes);
    if (got > 0) output.append(bytes, static_cast<std::size_t>(got));
    return got > 0;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
};

int keyValue(const std::string& keys, const std::string& key) {
  const std::size_t at = ("," + keys).find("," + key + "=");
  return at == std::string::npos ? -1 : std::atoi(keys.c_str() + at + key.size() + 1);
}

// The kitty commands in order: an image (its keys and decoded pixels), or
// a deletion.
struct KittyCommand {
  bool deletion = false;
  std::string keys;
  std::string pixels;
};

std::vector<KittyCommand> kittyCommands(const std::string& output) {
  std::vector<KittyCommand> commands;
  bool open = false;
  for (std::size_t at = output.find("\x1b_G"); at != std::string::npos;
       at = output.find("\x1b_G", at + 1)) {
    const std::size_t end = output.find("\x1b\\", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a kitty command is not ended";
      break;
    }
    const std::string body = output.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    const std::string keys = body.substr(0, semicolon);
    const std::string payload = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
    if (keys.find("a=d") != std::string::npos) {
      EXPECT_FALSE(open) << "a deletion inside an image";
      commands.push_back(KittyCommand{true, keys, ""});
    } else if (keys.find("a=T") != std::string::npos) {
      EXPECT_FALSE(open) << "an image inside an image";
      commands.push_back(KittyCommand{false, keys, decodeBase64(payload)});
      open = keyValue(keys, "m") == 1;
    } else {
      EXPECT_TRUE(open) << "a chunk outside an image: " << keys;
      if (!commands.empty()) commands.back().pixels += decodeBase64(payload);
      open = keyValue(keys, "m") == 1;
    }
    // Nothing but an ended command may hold an escape.
    EXPECT_EQ(body.find('\x1b'), std::string::npos);
  }
  EXPECT_FALSE(open) << "the last image was not sent whole";
  return commands;
}

void placePictures(const ScratchDirectory& scratch) {
  writeWholeFile(scratch.file("HALVES.GIF"), twoHalvesGif(64, 32, 0xFF0000, 0x0000FF));
}

// Pane, then viewer (Enter), then back (Esc), then the end (Esc).
void runPaneAndViewer(PtyRun& run) {
  ASSERT_TRUE(run.waitForText("File ZANTOR.CAT not found.")) << run.output.size();
  run.send(" ");
  ASSERT_TRUE(run.waitForText("HALVES.GIF")) << "the pane's name";
  const std::size_t paneDrawn = run.output.size();
  ASSERT_TRUE(run.waitFor([](const std::string& out) {
    return out.find("\x1b_G") != std::string::npos || out.find("\x1bP") != std::string::npos;
  })) << "the pane's picture";
  (void)paneDrawn;
  run.send("\r");
  ASSERT_TRUE(run.waitForText("HALVES.GIF  1/1  64x32")) << "the viewer's name row";
  const std::size_t viewed = run.output.size();
  run.send("\x1b");
  ASSERT_TRUE(run.waitForText("HALVES   GIF", viewed)) << "back in the list";
  run.send("\x1b");
  ASSERT_TRUE(run.waitForExit());
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
      << run.status
      << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 3000));
}

// A picture of noise, so that no protocol's bytes for it are small: far
// more than a terminal holds unread.
std::string noiseGif(uint16_t width, uint16_t height) {
  GifPicture picture;
  picture.width = width;
  picture.height = height;
  for (uint32_t i = 0; i < 256; ++i) picture.globalTable.push_back((i * 0x9E3779B1u) & 0xFFFFFF);
  GifImage image = filledImage(width, height, 0);
  uint32_t state = 12345;
  for (uint8_t& index : image.indices) {
    state = state * 1103515245u + 12345u;
    index = static_cast<uint8_t>(state >> 24);
  }
  picture.images.push_back(image);
  return encodeGif(picture);
}

// The sixel images in the output, each from its DCS to the ST that ends it
// (npos: none), with its raster height and the bands it sends.
struct SixelImage {
  std::size_t begin = 0, end = std::string::npos;
  int height = 0, bands = 0;
};

std::vector<SixelImage> sixelImages(const std::string& output) {
  std::vector<SixelImage> images;
  for (std::size_t at = output.find("\x1bP"); at != std::string::npos;
       at = output.find("\x1bP", at + 1)) {
    SixelImage image;
    image.begin = at;
    image.end = output.find("\x1b\\", at);
    const std::string body = output.substr(at, image.end - at);
    const std::size_t raster = body.find("q\"1;1;");
    int width = 0;
    if (raster != std::string::npos)
      std::sscanf(body.c_str() + raster, "q\"1;1;%d;%d", &width, &image.height);
    image.bands = 1 + static_cast<int>(std::count(body.begin(), body.end(), '-'));
    images.push_back(image);
  }
  return images;
}

// The terminal stops reading while a picture is written; SIGTERM or
// SIGHUP comes meanwhile, and the terminal reads again. The program ends
// within a second, and the picture cut short is closed before the
// terminal's reset: no image is left open on the terminal.
TEST(PictureProtocolsEndToEnd, AnEndingWhileAPictureWaitsForTheTerminalClosesIt) {
  for (const char* graphics : {"sixel", "kitty"}) {
    for (int signal : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(graphics) + " " + std::to_string(signal));
      ScratchDirectory scratch;
      writeWholeFile(scratch.file("NOISE.GIF"), noiseGif(640, 480));
      PtyRun run(scratch.path(), graphics);
      ASSERT_TRUE(run.waitForText("File ZANTOR.CAT not found."));
      run.send(" ");
      const std::string begins = std::string(graphics) == "kitty" ? "\x1b_G" : "\x1bP";
      ASSERT_TRUE(run.waitForText(begins)) << "the pane's picture begun";
      ASSERT_TRUE(run.waitForFullTerminal());
      run.signal(signal);
      const auto signalled = std::chrono::steady_clock::now();
      ASSERT_TRUE(run.waitForExit());
      EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << run.status;
      const std::string& out = run.output;
      // Up to the terminal's reset (bracketed paste off, then the normal
      // screen), every image is ended: whole, or cut and closed.
      const std::size_t reset = out.find("\x1b[?2004l");
      ASSERT_NE(reset, std::string::npos) << "no reset";
      EXPECT_NE(out.find("\x1b[?1049l", reset), std::string::npos);
      const std::string before = out.substr(0, reset);
      if (std::string(graphics) == "sixel") {
        const std::vector<SixelImage> images = sixelImages(before);
        ASSERT_FALSE(images.empty());
        for (const SixelImage& image : images) {
          ASSERT_NE(image.end, std::string::npos) << "a sixel image left open";
          EXPECT_EQ(before.substr(image.begin, image.end - image.begin).find('\x1b', 1),
                    std::string::npos);
        }
        EXPECT_LT(images.back().bands, (images.back().height + 5) / 6) << "the picture was cut";
      } else {
        // The parser fails on a command left open, a chunk outside a
        // transfer, or a transfer left under way.
        const std::vector<KittyCommand> commands = kittyCommands(before);
        const auto cut = std::find_if(commands.begin(), commands.end(),
                                      [](const KittyCommand& c) { return !c.deletion; });
        ASSERT_NE(cut, commands.end());
        EXPECT_LT(cut->pixels.size(),
                  static_cast<std::size_t>(keyValue(cut->keys, "s")) * keyValue(cut->keys, "v") * 4)
            << "the picture was cut";
        kittyCommands(out);  // and so is what the ending writes after the reset
      }
    }
  }
}

TEST(PictureProtocolsEndToEnd, KittyImagesAreWholeOfTheirSizeAndDeletedWhenLeft) {
  ScratchDirectory scratch;
  placePictures(scratch);
  PtyRun run(scratch.path(), "kitty");
  runPaneAndViewer(run);
  const std::vector<KittyCommand> commands = kittyCommands(run.output);
  int images = 0;
  for (const KittyCommand& command : commands) {
    if (command.deletion) continue;
    ++images;
    const int width = keyValue(command.keys, "s"), height = keyValue(command.keys, "v");
    const int columns = keyValue(command.keys, "c"), rows = keyValue(command.keys, "r");
    EXPECT_EQ(keyValue(command.keys, "f"), 32) << command.keys;
    EXPECT_EQ(width, columns * CELL_WIDTH) << command.keys;
    EXPECT_EQ(height, rows * CELL_HEIGHT) << command.keys;
    EXPECT_EQ(command.pixels.size(), static_cast<std::size_t>(width) * height * 4) << command.keys;
  }
  // The pane's picture, the viewer's, the pane's again at least.
  EXPECT_GE(images, 3);
  // Each image shown is deleted before another is drawn in its place or
  // the program ends: the viewer's own, and the last pane's at the end.
  ASSERT_FALSE(commands.empty());
  EXPECT_TRUE(commands.back().deletion);
  for (std::size_t i = 1; i < commands.size(); ++i) {
    if (!commands[i].deletion) {
      EXPECT_TRUE(commands[i - 1].deletion) << i;
    }
  }
}

TEST(PictureProtocolsEndToEnd, SixelImagesAreOneWholeSequenceOfTheRasterExpected) {
  ScratchDirectory scratch;
  placePictures(scratch);
  PtyRun run(scratch.path(), "sixel");
  runPaneAndViewer(run);
  int images = 0;
  for (std::size_t at = run.output.find("\x1bP"); at != std::string::npos;
       at = run.output.find("\x1bP", at + 1)) {
    ++images;
    const std::size_t end = run.output.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos) << "a sixel image is not ended";
    const std::string image = run.output.substr(at, end - at);
    EXPECT_EQ(image.find('\x1b', 1), std::string::npos) << "an escape inside the image";
    const std::size_t raster = image.find("q\"1;1;");
    ASSERT_NE(raster, std::string::npos);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(image.c_str() + raster, "q\"1;1;%d;%d", &width, &height), 2);
    // Whole cells of the terminal's size, within the terminal.
    EXPECT_EQ(width % CELL_WIDTH, 0) << width;
    // Sixel bands are six pixels high: a height of whole cells cut to a band.
    const int cellRows = (height + CELL_HEIGHT - 1) / CELL_HEIGHT;
    EXPECT_GT(height, cellRows * CELL_HEIGHT - 6) << height;
    EXPECT_LE(width, COLUMNS * CELL_WIDTH);
    EXPECT_LE(height, (ROWS - 1) * CELL_HEIGHT);
    // A 2:1 picture keeps its proportions in pixels, to a cell.
    EXPECT_NEAR(width, 2 * height, 2 * CELL_WIDTH + CELL_HEIGHT) << width << "x" << height;
  }
  EXPECT_GE(images, 3);
}

// A terminal that tells no pixels with its size is asked for its cell's;
// its answer is no key (no beep), and the pictures are drawn for cells of
// that size: whole cells of 8 pixels wide (10 x 20 is the guess without).
TEST(PictureProtocolsEndToEnd, ATerminalWithoutPixelsIsAskedForItsCellSize) {
  ScratchDirectory scratch;
  placePictures(scratch);
  PtyRun run(scratch.path(), "sixel", false);
  ASSERT_TRUE(run.waitForText("\x1b[16t")) << "the query";
  // Answered at the message that beeps and waits for a key: no key to it.
  ASSERT_TRUE(run.waitForText("File ZANTOR.CAT not found."));
  const std::size_t answered = run.output.size();
  run.send("\x1b[6;16;8t");
  runPaneAndViewer(run);
  const std::vector<SixelImage> images = sixelImages(run.output);
  EXPECT_GE(images.size(), 3u);
  for (const SixelImage& image : images) {
    const std::string body = run.output.substr(image.begin, image.end - image.begin);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(body.c_str() + body.find("q\"1;1;"), "q\"1;1;%d;%d", &width, &height), 2);
    EXPECT_EQ(width % 8, 0) << width;
    EXPECT_LE(width, COLUMNS * 8);
    EXPECT_LE(height, (ROWS - 1) * 16);
  }
  EXPECT_EQ(run.output.find('\a', answered), std::string::npos) << "a beep";
}

}  // namespace
