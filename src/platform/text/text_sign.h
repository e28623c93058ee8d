// What bytes and pairs of bytes a line holds, in sixteen bytes: a sign that tells most lines without a text at a glance.
//
// A search of every description of a large catalogue would read every line
// only to find that almost none holds the text. A line's sign is two sets of
// 64 bits: one for the bytes it holds, one for the pairs of bytes side by
// side, each byte and each pair setting one bit chosen by its value. A text
// can be in a line only if every bit of the text's sign is set in the
// line's; the few lines that pass are then read in full. The sign never
// says no where the line holds the text; it may say "perhaps" where it
// does not.
//
// ASCII letters count in either case, as the search compares them; every
// other byte is only itself. A line ends at its zero, or after `size`
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/ascii_case.h"

struct TextSign {
  std::uint64_t bytes = 0;
  std::uint64_t pairs = 0;

  // Every bit of `part` is set here: a line of this sign may hold a text of
  // the sign `part`.
  bool mayHold(const TextSign& part) const {
    return (bytes & part.bytes) == part.bytes && (pairs & part.pairs) == part.pairs;
  }
  friend bool operator==(const TextSign&, const TextSign&) = default;
};

namespace text_sign_detail {

// The bit of a byte: each letter and digit one of its own (the bytes a
// description is mostly made of), the other bytes shared out over the rest.
constexpr unsigned byteBit(unsigned char folded) {
  if (folded >= 'A' && folded <= 'Z') return folded - 'A';
  if (folded >= '0' && folded <= '9') return 26 + (folded - '0');
  return 36 + (folded * 7u) % 28u;
}

// Per byte value, its case-folded value and its bit: a look-up instead of
// tests whose outcome changes from one byte to the next.
struct ByteTables {
  unsigned char folded[256];
  std::uint64_t bit[256];
};

constexpr ByteTables makeByteTables() {
  ByteTables tables{};
  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(asciiUpper(static_cast<char>(value)));
    tables.folded[value] = byte;
    tables.bit[value] = std::uint64_t{1} << byteBit(byte);
  }
  return tables;
}

inline constexpr ByteTables BYTE_TABLES = makeByteTables();

// The bit of a pair of folded bytes: their values spread over the 64 bits.
constexpr std::uint64_t pairBit(unsigned first, unsigned second) {
  const std::uint32_t pair = (first << 8) | second;
  return std::uint64_t{1} << ((pair * 2654435761u) >> 26);
}

}  // namespace text_sign_detail

// The sign of the bytes from `at` up to a zero or `size` bytes, whichever
// comes first.
inline TextSign signOfLine(const char* at, std::size_t size) {
  using namespace text_sign_detail;
  const auto* const line = reinterpret_cast<const unsigned char*>(at);
  TextSign sign;
  unsigned before = 0;
  for (std::size_t k = 0; k < size && line[k] != 0; ++k) {
    const unsigned byte = BYTE_TABLES.folded[line[k]];
    sign.bytes |= BYTE_TABLES.bit[line[k]];
    if (k > 0) sign.pairs |= pairBit(before, byte);
    before = byte;
  }
  return sign;
}

// The sign of a text sought: every byte of it, zeros too, counted.
inline TextSign signOfText(std::string_view text) {
  using namespace text_sign_detail;
  TextSign sign;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto value = static_cast<unsigned char>(text[k]);
    sign.bytes |= BYTE_TABLES.bit[value];
    if (k > 0)
      sign.pairs |= pairBit(BYTE_TABLES.folded[static_cast<unsigned char>(text[k - 1])],
                            BYTE_TABLES.folded[value]);
  }
  return sign;
}
