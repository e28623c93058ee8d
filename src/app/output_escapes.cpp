// Escaping catalogue text for the listing, JSON Lines and the web page.
#include "app/output_escapes.h"

namespace {

// Writes decoded characters or raw name bytes in the escaped form each output needs. The three
// text functions walk the characters alike but differ on a byte that is no character: listingField
// keeps its value as an escape, while jsonString and htmlText put U+FFFD in its place.
// percentEncodedName works on bytes instead, and shares appendHexEscape with the first two.
constexpr char HEX[] = "0123456789abcdef";
constexpr char URL_HEX[] = "0123456789ABCDEF";
constexpr char32_t REPLACEMENT = 0xFFFD;

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// Digits come out from the highest down: 0x1F in four digits uses shifts 12, 8, 4 and 0 and gives
// "001f". Bits above the requested digits are dropped.
void appendHexEscape(std::string& out, const char* prefix, unsigned value, int digits,
                     const char* hex = HEX) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

}  // namespace

// Escaping the backslash itself keeps the field reversible: a real tab becomes \t, while a
// backslash followed by the letter t becomes \\t.
std::string listingField(const std::vector<TextCharacter>& text) {
  std::string out;
  for (const TextCharacter& c : text) {
    if (!c.valid)
      appendHexEscape(out, "\\x", c.byte, 2);
    else if (c.character == '\t')
      out += "\\t";
    else if (c.character == '\\')
      out += "\\\\";
    else if (isControl(c.character))
      appendHexEscape(out, "\\x", static_cast<unsigned>(c.character), 2);
    else
      appendUtf8(out, c.character);
  }
  return out;
}

std::string jsonString(const std::vector<TextCharacter>& text) {
  std::string out = "\"";
  for (const TextCharacter& c : text) {
    const char32_t character = c.valid ? c.character : REPLACEMENT;
    switch (character) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (isControl(character))
          appendHexEscape(out, "\\u", static_cast<unsigned>(character), 4);
        else
          appendUtf8(out, character);
    }
  }
  return out + "\"";
}

std::string htmlText(const std::vector<TextCharacter>& text) {
  std::string out;
  for (const TextCharacter& c : text) {
    // Tab and line end count as control characters here, so they too become U+FFFD.
    const char32_t character = c.valid && !isControl(c.character) ? c.character : REPLACEMENT;
    switch (character) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        appendUtf8(out, character);
    }
  }
  return out;
}

std::string percentEncodedName(std::string_view name) {
  std::string out;
  for (char c : name) {
    // Plain char may be signed; as an unsigned byte, 0xE9 compares as 233, falls outside the
    // ranges and becomes %E9.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved)
      out += c;
    else
      appendHexEscape(out, "%", byte, 2, URL_HEX);
  }
  return out;
}
