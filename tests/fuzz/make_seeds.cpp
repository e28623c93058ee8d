// Writes the fuzz targets' seed corpora: fuzz_make_seeds <corpus directory> (tests/fuzz/corpus).
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gif_encoder.h"
#include "gif_fixture.h"

namespace {

using gif_fixture::commentExtension;
using gif_fixture::extension;
using gif_fixture::graphicControlExtension;
using gif_fixture::xmpExtension;

// Root of the written tree. It must be set before any of the seed functions run, since seed()
// reads it for every path; main sets it from its argument.
std::string corpus;

// Writes one input as corpus/target/name, so `target` must be a plain directory name. The results
// of mkdir are not looked at: on a second run both directories already exist and the call merely
// fails. Only the last part of the corpus path is created, so its parent has to be there.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string directory = corpus + "/" + target;
  mkdir(corpus.c_str(), 0777);
  mkdir(directory.c_str(), 0777);
  writeFileBytes(directory + "/" + name, bytes);
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

void gifSeeds() {
  const auto gif = [](const std::string& name, const GifLayout& layout) {
    seed("gif_header", name, makeGif(layout));
  };
  GifLayout gif87;
  gif87.signature = "GIF87a";
  gif87.packed = 0x80;
  gif("gif87a", gif87);

  GifLayout gif89;
  gif89.packed = 0x91;
  gif89.blocks = {graphicControlExtension(10), commentExtension("Taken 1994, by the sea, at noon")};
  gif("gif89a_extensions", gif89);

  GifLayout noTable;
  // The top bit is clear, so no global colour table follows, although the low bits give the size
  // of one with 256 entries. A reader that trusted the size alone would skip 768 bytes too many.
  noTable.packed = 0x07;
  noTable.interlaced = true;
  gif("no_global_table_interlaced", noTable);

  GifLayout commaTable;
  // Size bits 1 mean 2^(1+1) = 4 entries of 3 bytes, the 12 bytes filled below. A comma is also
  // the image separator, so searching for the first ',' would stop inside the table.
  commaTable.packed = 0x81;
  commaTable.colourTable = std::string(12, ',');
  gif("colour_table_of_commas", commaTable);

  GifLayout xmp;
  xmp.blocks = {xmpExtension(600)};
  gif("xmp_with_commas", xmp);

  GifLayout large;
  // Both sizes are 16-bit fields: 65535 is the largest, and 32768 turns negative if read as a
  // signed 16-bit number.
  large.width = 65535;
  large.height = 32768;
  large.withImageData = false;
  gif("size_65535x32768", large);

  GifLayout zero;
  zero.width = 0;
  zero.height = 0;
  gif("size_0x0", zero);

  GifLayout manyEmpty;
  // An extension with no sub-blocks: introducer, label and the zero that ends it. The explicit
  // length 3 keeps that zero, which a plain literal would lose.
  manyEmpty.blocks = {repeated(std::string("!\xF9\0", 3), 200)};
  manyEmpty.withImageData = false;
  gif("empty_extensions", manyEmpty);

  GifLayout controls;
  // Six bytes like a real signature, so the fields behind it keep their offsets.
  controls.signature = std::string("G\x1A\r\nF\0", 6);
  gif("signature_control_bytes", controls);

  // Cuts: inside the signature, the screen descriptor, the colour table, an
  // extension and its sub-block, and within the nine bytes after ','.
  const std::string whole = makeGif(gif89);
  // The signature takes 6 bytes and the screen descriptor 7: 5 stops within the first, 12 is one
  // byte short of both, and 13 has them complete with nothing after.
  seed("gif_header", "cut_at_5", whole.substr(0, 5));
  seed("gif_header", "cut_at_12", whole.substr(0, 12));
  seed("gif_header", "cut_at_13", whole.substr(0, 13));
  seed("gif_header", "cut_in_colour_table", whole.substr(0, 100));
  GifLayout cutExtension = gif87;
  cutExtension.blocks = {commentExtension(std::string(200, 'c'))};
  // 13 bytes of signature and descriptor, 6 of a two-colour table, 3 of introducer, label and
  // length, then 100 of the 200 bytes the length promises.
  seed("gif_header", "cut_in_sub_block", makeGif(cutExtension).substr(0, 13 + 6 + 3 + 100));
  seed("gif_header", "cut_after_separator", makeGif(gif87).substr(0, gifHeaderLength(gif87) - 4));
  // The length byte 0xFF announces 255 bytes, but only the five of "short" follow.
  seed("gif_header", "sub_block_past_end",
       makeGif(gif87).substr(0, 13 + 6) + std::string("!\xFE\xFFshort", 8));
  seed("gif_header", "label_then_end", makeGif(gif87).substr(0, 13 + 6) + "!");

  seed("gif_header", "empty", "");
  seed("gif_header", "not_g", "PK\x03\x04 no picture");
  // Nine bytes follow the comma, just as many as an image descriptor has after its separator.
  seed("gif_header", "g_but_no_gif", "Gnot a gif at all, but a comma later ,123456789");
}

void catalogueSeeds() {
  const std::string entry = "CAT     GIF  87a  640x480x256 GS   123456  03-15-94   2:07p";
  const std::string description = "         A cat, asleep";
  const auto cat = [](const std::string& name, const std::string& bytes) {
    seed("catalogue_round_trip", name, bytes);
  };
  cat("empty", "");
  cat("one_pair_crlf", entry + "\r\n" + description + "\r\n");
  cat("lf_only", entry + "\n" + description + "\n" + entry + "\n  \n");
  // 0x1A is the DOS end-of-file mark, here with another entry behind it. It ends its own literal
  // because a hex escape would otherwise take in the "CA" of the entry.
  cat("ctrl_z_in_middle", entry + "\r\n" + description + "\r\n\x1A" + entry + "\r\n");
  cat("nul_in_line", entry + "\r\n" + std::string("   a\0b", 6) + "\r\n");
  cat("line_of_79", std::string(79, 'L') + "\r\n" + description + "\r\n" + entry + "\r\n");
  cat("line_of_78", std::string(78, 'L') + "\r\n" + description + "\r\n");
  cat("line_of_200", std::string(200, 'W') + "\n" + description + "\n");
  cat("no_last_line_end", entry + "\r\n" + description);
  cat("lone_entry_line", entry + "\r\n" + description + "\r\n" + entry + "\r\n");
  cat("cr_only", entry + "\r" + description + "\r");
  // A description that would set the window title, write the clipboard and clear the screen if it
  // reached a terminal raw, followed by DEL and 8-bit control bytes such as 0x9B, the one-byte
  // form of ESC [.
  cat("hostile_bytes", entry + "\r\n" + "\x1B]0;title\x07\x1B]52;c;aGk=\x07\x1B[2J\x7F" +
                           "\x80\x85\x9B\x9F\xA0\xE9\xFF\r\n");
  // Three sizes around 700 pairs: 701 whole pairs, 700 pairs with a 701st entry lacking its
  // description, and 699 pairs with a lone 700th.
  cat("pairs_701", repeated("E\nD\n", 701));
  cat("pairs_701_lone_tail", repeated("E\nD\n", 700) + "T\n");
  cat("pairs_700_lone_entry", repeated("E\nD\n", 699) + "E\n");
}

void keyLoopSeeds() {
  // The first byte sizes the catalogue (1 + byte % 35 entries).
  const std::string end{'\0', 79}, home{'\0', 71}, pageUp{'\0', 73}, pageDown{'\0', 81};
  const std::string up{'\0', 72}, down{'\0', 80}, left{'\0', 75}, f1{'\0', 59};
  const auto loop = [](const std::string& name, int entries, const std::string& keys) {
    // The target adds one to the byte, so 30 entries are stored as 29. `entries` must lie in 1 to
    // 35; 36 would wrap round to 1.
    seed("key_loop", name, std::string(1, static_cast<char>(entries - 1)) + keys);
  };
  loop("navigate_30", 30,
       end + pageUp + up + down + down + home + pageDown + pageDown + pageDown + up + end + down +
           "\x1B");
  loop("navigate_1", 1, end + up + down + pageDown + pageUp + home);
  loop("navigate_25", 25, pageDown + pageDown + down + down + down + down + down + up + pageUp);
  loop("marks_and_view", 10, " " + down + down + " " + down + "\r" + "  x");
  loop("keys_without_command", 10,
       left + f1 + std::string{'\0', static_cast<char>(0x86)} + "\x80\xFFzQ");
  loop("edit_then_write", 12, down + "eA beach at noon" + left + "\b\r" + "W" + down);
  loop("edit_with_escape", 3, std::string("E\x1B\x09 \r") + end);
  loop("edit_eleven_times_yes", 10, repeated("Ex\r", 11) + "y" + down);
  // The same number of edits, but followed by the up key where the seed above has 'y'.
  loop("edit_eleven_times_no", 10, repeated("e\r", 11) + std::string{'\0', 72} + down);
  loop("rebuild_smaller", 30, end + "B\x05" + end + "b\x1F" + down);
  // The zero byte is built by count, since appending the literal "\0" would add nothing.
  loop("rebuild_to_none", 12, end + "B" + std::string(1, '\0') + "x");
  loop("print", 20, pageDown + "P" + down + "p");
  // Searches ended with Return, one edited with left and backspace, one left with Escape and one
  // with no text.
  loop("find", 35, "/PIC0002\r" + end + "/pic00001" + left + "\b0\r" + "/x\x1B" + "/\r" + "/Q\r");
}

void keyDecoderSeeds() {
  const auto keys = [](const std::string& name, const std::string& bytes) {
    seed("key_decoder", name, bytes);
  };
  keys("xterm_cursor", "\x1B[A\x1B[B\x1B[C\x1B[D\x1B[H\x1B[F");
  keys("application_cursor", "\x1BOA\x1BOB\x1BOC\x1BOD\x1BOH\x1BOF\x1BOM");
  keys("vt220_editing", "\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[5~\x1B[6~\x1B[7~\x1B[8~");
  keys("function_keys_xterm",
       "\x1BOP\x1BOQ\x1BOR\x1BOS\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~"
       "\x1B[21~\x1B[23~\x1B[24~");
  keys("function_keys_rxvt", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~");
  keys("function_keys_linux", "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E");
  keys("modified_and_unknown", "\x1B[1;5A\x1B[Z\x1B[E\x1BOu\x1B[200~x\x1B[201~");
  keys("lone_escape", "\x1B");
  keys("escape_then_letter", "\x1By\x1B\x1B[");
  keys("escape_bracket_broken", "\x1B[\x01\x1BO\x7F");
  keys("long_sequence", "\x1B[" + std::string(40, '1') + "~q");
  keys("controls", std::string("\x01\x02\x08\x09\x0D\x1A\x1C\x1F\x7F\0 ", 11));
  keys("utf8_cp437", "\xC3\xA9\xE2\x95\x90\xC2\xA3\xC2\xBD\xE2\x96\x91");
  keys("utf8_ignored", "\xE2\x99\xAA\xE2\x82\xAC\xF0\x9F\x98\x80");
  // In order: a lead byte without its continuation, a stray continuation, an overlong '/', a
  // surrogate, a byte that can never lead, and a character cut off by the end of input.
  keys("utf8_broken", "\xC3\x41\x80\xC0\xAF\xED\xA0\x80\xF8\xE2\x95");
  keys("typing", "Hello, world! ~`{}");
  // The paste holds a line end, an arrow key sequence and two near misses of its end mark before
  // the real one. Then come a stray end mark and a second paste that never ends.
  keys("bracketed_paste",
       "a\x1B[200~b\r\n\x1B[A\xC3\xA9\x1B[201x\x1B[20\x1B[201~c\x1B[201~\x1B[200~cut");
}

}  // namespace

// The first byte picks the protocol and the cells; the rest is the picture.
void pictureSeeds() {
  // `pick` is split by the target: the low two bits choose the protocol, pick >> 5 plus 1 the
  // columns and pick % 7 plus 1 the rows. So 0x52 (82) is sixel within 3 columns and 6 rows.
  const auto picture = [](const std::string& name, unsigned char pick, const std::string& bytes) {
    seed("picture", name, std::string(1, static_cast<char>(pick)) + bytes);
  };
  picture("halves_symbols", 0x40, twoHalvesGif(16, 8, 0xFF0000, 0x0000FF));
  picture("halves_kitty", 0x41, twoHalvesGif(16, 8, 0xFF0000, 0x0000FF));
  picture("halves_sixel", 0x52, twoHalvesGif(16, 8, 0xFF0000, 0x0000FF));
  picture("halves_iterm", 0x63, twoHalvesGif(16, 8, 0xFF0000, 0x0000FF));

  GifPicture frames;
  frames.width = 6;
  frames.height = 5;
  frames.globalTable = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  frames.loops = 2;
  GifImage first = filledImage(6, 5, 0);
  first.delayCs = 3;
  GifImage second = filledImage(3, 3, 1);
  second.left = 2;
  second.top = 1;
  second.transparent = 1;
  second.disposal = 2;
  // Placed at 4,3 on a 6 by 5 screen, this 4 by 4 image shows only its top left 2 by 2 pixels.
  GifImage third = filledImage(4, 4, 2);
  third.left = 4;  // partly off the screen
  third.top = 3;
  third.disposal = 3;
  third.interlaced = true;
  third.localTable = {0x123456, 0x654321, 0xABCDEF};
  frames.images = {first, second, third};
  const std::string animation = encodeGif(frames);
  picture("animation_symbols_256", 0x24, animation);
  picture("animation_kitty", 0x35, animation);
  picture("animation_cut", 0x26, animation.substr(0, animation.size() - 12));

  GifPicture huge;
  // 65535 x 65535 is about 4.29 billion pixels, against the target's bound of 1048576, and its
  // size in RGBA bytes overflows 32 bits. The one image is a single pixel, so the file stays tiny.
  huge.width = 65535;
  huge.height = 65535;
  huge.globalTable = {0, 0xFFFFFF};
  huge.images = {filledImage(1, 1, 1)};
  picture("huge_screen", 0x01, encodeGif(huge));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS_DIRECTORY\n");
    return 2;
  }
  corpus = argv[1];
  gifSeeds();
  catalogueSeeds();
  keyLoopSeeds();
  keyDecoderSeeds();
  pictureSeeds();
  return 0;
}
