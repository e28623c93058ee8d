// End to end in tmux: ZANTOR_ORDER opens the list by name, B keeps that order, O steps on, and W writes catalogue order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/gif_fixture.h"
#include "support/process_settings.h"

namespace {

// Row 3 + 2k of the screen holds the k-th picture of the page: its name field from column 3.
std::string nameFieldOnRow(const TmuxSession& tmux, int row) { return tmux.row(row).substr(2, 12); }

TEST(ListOrderEndToEnd, ByNameFromTheStartThroughARebuildAndBackToTheFileOrder) {
  useUtcTimeZone();
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  // Three pictures whose byte order (PIC10, PIC2, photo) is not the order
  // people read them in (photo 1, PIC2, PIC10); the newest is PIC2.
  int minute = 0;
  for (const char* name : {"PIC10.GIF", "photo 1.gif", "PIC2.GIF"}) {
    writeFileBytes(tmux.path(std::string("pics/") + name), makeGif(GifLayout{}));
    setFileTime(tmux.path(std::string("pics/") + name), 1994, 3, 15, 14, minute += 10);
  }
  tmux.start("TZ=UTC ZANTOR_ORDER=name " + TmuxSession::zantorCommand({tmux.path("pics")}));
  answerWait(tmux, "File ZANTOR.CAT not found.");
  ASSERT_TRUE(tmux.waitForText("3 GIF(s) found")) << tmux.capture();
  const std::string fileOrder = tmux.readFile("pics/ZANTOR.CAT");
  ASSERT_EQ(fileOrder.substr(0, 3), "PH~");  // catalogue order: PH~, PIC10, PIC2
  EXPECT_EQ(nameFieldOnRow(tmux, 5), "PIC2     GIF");
  EXPECT_EQ(nameFieldOnRow(tmux, 7), "PIC10    GIF");

  // B keeps the order in force for the new catalogue.
  tmux.sendKeys({"Down", "b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"y"});
  ASSERT_TRUE(tmux.waitForScreen([](const std::string& screen) {
    return screen.find("Include current") == std::string::npos;
  })) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC2     GIF")) << tmux.capture();
  EXPECT_EQ(nameFieldOnRow(tmux, 5), "PIC2     GIF") << tmux.capture();
  EXPECT_EQ(nameFieldOnRow(tmux, 7), "PIC10    GIF");

  // O: by date, newest first.
  tmux.sendKeys({"o"});
  ASSERT_TRUE(tmux.waitForText("Order: by date")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForGone("Order: by date")) << tmux.capture();
  EXPECT_EQ(nameFieldOnRow(tmux, 3), "PIC2     GIF") << tmux.capture();
  EXPECT_EQ(nameFieldOnRow(tmux, 7), "PIC10    GIF");

  // W writes the catalogue in its own order, whatever the list shows.
  tmux.sendKeys({"w"});
  ASSERT_TRUE(waitForFile(tmux, "pics/ZANTOR.TMP", fileOrder)) << tmux.readFile("pics/ZANTOR.TMP");
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), fileOrder);
  endZantor(tmux);
}

}  // namespace
