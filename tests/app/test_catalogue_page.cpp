// --html: the page of a catalogue opened in headless Chromium: pictures decoded, names and descriptions shown as text, a grid that reflows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/gif_fixture.h"
#include "support/process_settings.h"
#include "support/program_runner.h"
#include "support/scratch_directory.h"

namespace {

constexpr char CHROMIUM[] = "/usr/bin/chromium";
constexpr int PICTURES = 11;  // and one file that is no GIF
constexpr char ODD_NAME[] = "100% caf\xC3\xA9 #1?.gif";
constexpr char SCRIPT_TEXT[] = "<script>document.title='taken'</script>";
constexpr char ATTRIBUTE_TEXT[] = "\"><img src=x onerror=document.title='taken'>";

// A picture of one colour, `width` x `height`.
std::string picture(uint16_t width, uint16_t height, const std::string& rgb) {
  GifLayout layout;
  layout.width = width;
  layout.height = height;
  layout.colourTable = rgb + std::string(3, '\0');
  return makeGif(layout);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) found.push_back(line);
  return found;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The page the test looks at in Chromium: the catalogue's page with a probe
// of the test's own at its end, which makes every picture load before the
// load event and then notes on the body how many decoded and how many
// figures stand in the first row. The page's own policy, which allows
// no script, is taken out for the probe alone.
std::string withProbe(std::string page) {
  const std::size_t policy = page.find("<meta http-equiv=\"Content-Security-Policy\"");
  if (policy != std::string::npos) page.erase(policy, page.find(">\n", policy) + 2 - policy);
  // Run where the page ends: every picture is made to load now, so the load
  // event waits for all of them, and the notes are written as it fires.
  const std::string probe =
      "<script>"
      "for (const image of document.images) image.loading = 'eager';"
      "addEventListener('load', () => {"
      "  const images = [...document.images];"
      "  document.body.dataset.decoded ="
      "      images.filter(i => i.complete && i.naturalWidth > 0).length;"
      "  const tops = [...document.querySelectorAll('figure')].map(f => f.offsetTop);"
      "  document.body.dataset.columns = tops.filter(t => t === tops[0]).length;"
      "});</script>\n";
  page.insert(page.rfind("</body>"), probe);
  return page;
}

// The number in the attribute `name`="N" of the dumped page; -1 when absent.
int bodyNumber(const std::string& dom, const std::string& name) {
  const std::size_t at = dom.find(name + "=\"");
  if (at == std::string::npos) return -1;
  return std::atoi(dom.c_str() + at + name.size() + 2);
}

class CataloguePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(CHROMIUM, X_OK) != 0)
      GTEST_SKIP() << "chromium is not installed (scripts/setup installs it for the tests)";
    useUtcTimeZone();
    const std::string colours[] = {std::string("\xFF\x00\x00", 3), std::string("\x00\xA0\x00", 3),
                                   std::string("\x00\x00\xFF", 3)};
    for (int n = 1; n <= PICTURES - 2; ++n)
      writeFileBytes(pictures.file("P0" + std::to_string(n) + ".GIF"),
                     picture(static_cast<uint16_t>(40 + 8 * n), 48, colours[n % 3]));
    writeFileBytes(pictures.file("holiday photo 2023.gif"), picture(80, 60, colours[1]));
    writeFileBytes(pictures.file(ODD_NAME), picture(64, 64, colours[0]));
    writeFileBytes(pictures.file("broken.gif"), "no GIF at all");
    const ProgramResult built =
        runWithoutTerminal({ZANTOR_BINARY, "--build", pictures.path()}, work.path());
    ASSERT_EQ(built.status, 0) << built.standardError;

    // Descriptions that try to be markup, and a CP437 letter.
    std::vector<std::string> catalogue = lines(readWholeFile(pictures.file("ZANTOR.CAT")));
    ASSERT_EQ(catalogue.size(), 2u * (PICTURES + 1));
    for (std::size_t n = 0; n < catalogue.size(); n += 2) {
      if (catalogue[n].starts_with("P01 "))
        catalogue[n + 1] = std::string("         ") + SCRIPT_TEXT + "\r";
      if (catalogue[n].starts_with("P02 "))
        catalogue[n + 1] = std::string("         ") + ATTRIBUTE_TEXT + "\r";
      if (catalogue[n].starts_with("P03 ")) catalogue[n + 1] = "         Caf\x82 au lait\r";
    }
    std::string text;
    for (const std::string& line : catalogue) text += line + "\n";
    writeWholeFile(pictures.file("ZANTOR.CAT"), text);

    // zantor --html pics > pics/index.html
    ProgramRun run;
    run.argv = {ZANTOR_BINARY, "--html", pictures.path()};
    run.stdoutFile = pictures.file("index.html");
    run.newSession = true;
    const ProgramResult page = runChildProgram(run);
    ASSERT_EQ(page.status, 0) << page.standardError;
    EXPECT_EQ(page.standardError, "");
    html = readWholeFile(pictures.file("index.html"));
  }

  // Chromium without a window on `file` of the picture directory, at the
  // given width, with `mode` (--dump-dom, --screenshot=...).
  ProgramResult chromium(const std::string& file, int width, const std::string& mode) {
    ScratchDirectory profile;
    ProgramRun run;
    run.argv = {CHROMIUM,
                "--headless",
                "--disable-gpu",
                "--disable-quic",
                "--no-first-run",
                "--disable-background-networking",
                "--disable-component-update",
                "--disable-sync",
                "--user-data-dir=" + profile.path(),
                "--window-size=" + std::to_string(width) + ",1200",
                "--virtual-time-budget=5000",
                mode,
                "file://" + pictures.file(file)};
    if (geteuid() == 0) run.argv.insert(run.argv.begin() + 1, "--no-sandbox");
    run.timeout = std::chrono::seconds(90);
    return runChildProgram(run);
  }

  // The probe's notes on the body, at the given width.
  void probe(int width, int& decoded, int& columns) {
    writeWholeFile(pictures.file("probe.html"), withProbe(html));
    // A machine busy with other work can make Chromium dump the page before
    // its load event: one more try then.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const ProgramResult run = chromium("probe.html", width, "--dump-dom");
      ASSERT_EQ(run.status, 0) << run.standardError;
      decoded = bodyNumber(run.standardOutput, "data-decoded");
      columns = bodyNumber(run.standardOutput, "data-columns");
      if (decoded >= 0) return;
    }
  }

  ScratchDirectory pictures, work;
  std::string html;
};

// The page as Chromium reads it: one image per picture with a readable
// header, each with its width and height, lazy, by a percent-encoded
// relative URL; the ERROR entry a caption alone; every description text.
TEST_F(CataloguePage, EveryNameAndDescriptionIsTextNotMarkup) {
  const ProgramResult run = chromium("index.html", 1600, "--dump-dom");
  ASSERT_EQ(run.status, 0) << run.standardError;
  const std::string& dom = run.standardOutput;
  EXPECT_EQ(count(dom, "<img"), static_cast<std::size_t>(PICTURES)) << dom;
  EXPECT_EQ(count(dom, "<figure"), static_cast<std::size_t>(PICTURES + 1));
  EXPECT_EQ(count(dom, "<script"), 0u);
  EXPECT_EQ(count(dom, "loading=\"lazy\""), static_cast<std::size_t>(PICTURES));
  EXPECT_NE(
      dom.find("<title>" + pictures.path().substr(0, pictures.path().size() - 1) + "</title>"),
      std::string::npos);
  // The descriptions stand as text in the captions and in the alt texts.
  EXPECT_NE(dom.find("&lt;script&gt;document.title='taken'&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(dom.find("\"&gt;&lt;img src=x onerror=document.title='taken'&gt;"), std::string::npos);
  EXPECT_NE(dom.find("alt=\"&quot;&gt;&lt;img src=x onerror="), std::string::npos);
  EXPECT_NE(dom.find("Caf\xC3\xA9 au lait"), std::string::npos);
  EXPECT_EQ(dom.find("taken</title>"), std::string::npos);
  EXPECT_NE(dom.find("src=\"100%25%20caf%C3%A9%20%231%3F.gif\" width=\"64\" height=\"64\""),
            std::string::npos)
      << dom;
  EXPECT_NE(dom.find("src=\"holiday%20photo%202023.gif\" width=\"80\" height=\"60\""),
            std::string::npos);
  // The file that is no GIF: its figure holds a caption and no image.
  const std::size_t error = dom.find("<figure class=\"error\">");
  ASSERT_NE(error, std::string::npos);
  const std::string errorFigure = dom.substr(error, dom.find("</figure>", error) - error);
  EXPECT_EQ(errorFigure.find("<img"), std::string::npos) << errorFigure;
  EXPECT_NE(errorFigure.find("<span class=\"name\">broken.gif</span><span class=\"facts\">ERROR "
                             "in GIF file"),
            std::string::npos)
      << errorFigure;
}

// Every picture decodes, the one with a name that needs percent-encoding
// too; the grid has one or two columns on a phone and many on a wide screen.
TEST_F(CataloguePage, PicturesDecodeAndTheGridReflows) {
  int decoded = 0, narrowColumns = 0, wideColumns = 0;
  probe(400, decoded, narrowColumns);
  EXPECT_EQ(decoded, PICTURES);
  probe(1600, decoded, wideColumns);
  EXPECT_EQ(decoded, PICTURES);
  EXPECT_GE(narrowColumns, 1);
  EXPECT_LE(narrowColumns, 2);
  EXPECT_GE(wideColumns, 6);
}

// A screenshot of the page as it is, for the eye: it is made, and is a PNG.
TEST_F(CataloguePage, AScreenshotIsMade) {
  const std::string shot = work.file("page.png");
  const ProgramResult run = chromium("index.html", 1600, "--screenshot=" + shot);
  ASSERT_EQ(run.status, 0) << run.standardError;
  const std::string png = readWholeFile(shot);
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
