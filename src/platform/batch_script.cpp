// Batch text to shell script: parameters become positional parameters, never pasted text.
#include "platform/batch_script.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace {

enum class Quoting { none, doubleQuotes, singleQuotes };

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool startsWithWord(const std::string& text, std::size_t at, const char* word) {
  std::size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (at + i >= text.size() || asciiUpper(text[at + i]) != word[i]) return false;
  }
  return true;
}

// Lines DOS's interpreter would not run: ECHO OFF, remarks and labels of the "::" kind.
bool isLeftOut(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  if (line.compare(at, 2, "::") == 0) return true;
  if (startsWithWord(line, at, "REM")) {
    std::size_t after = at + 3;
    return after == line.size() || !isAsciiLetterOrDigit(line[after]);
  }
  if (!startsWithWord(line, at, "ECHO")) return false;
  at += 4;
  if (at >= line.size() || !isBlank(line[at])) return false;
  while (at < line.size() && isBlank(line[at])) ++at;
  if (!startsWithWord(line, at, "OFF")) return false;
  for (at += 3; at < line.size(); ++at)
    if (!isBlank(line[at])) return false;
  return true;
}

// A parameter as a positional parameter of the shell, one word wherever it stands.
std::string parameter(char digit, Quoting quoting) {
  std::string name = std::string("$") + digit;
  switch (quoting) {
    case Quoting::doubleQuotes:
      return name;
    case Quoting::singleQuotes:
      return "'\"" + name + "\"'";
    case Quoting::none:
      break;
  }
  return "\"" + name + "\"";
}

// Characters after which an unquoted '#' begins a shell comment.
bool endsWord(char c) { return isBlank(c) || std::strchr(";&|()<>", c) != nullptr; }

// Translates one line, carrying the shell's quoting over from line to line.
void translateLine(const std::string& line, Quoting& quoting, std::string& script) {
  bool wordStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    char next = i + 1 < line.size() ? line[i + 1] : '\0';
    // A shell comment runs to the line's end: an apostrophe in it ("don't")
    // opens no quote, so it must not change how later parameters are quoted.
    if (c == '#' && wordStart && quoting == Quoting::none) {
      script.append(line, i, std::string::npos);
      return;
    }
    wordStart = quoting == Quoting::none && endsWord(c);
    if (c == '%') {
      if (next == '%') {
        script += '%';
        ++i;
      } else if (next >= '0' && next <= '9') {
        script += parameter(next, quoting);
        ++i;
      } else {
        script += '%';
      }
      continue;
    }
    if (c == '\\' && quoting != Quoting::singleQuotes) {
      // A backslash is an ordinary character to DOS: before a parameter it
      // must not quote what the parameter becomes.
      if (next == '%') {
        script += "\\\\";
        continue;
      }
      bool escapes = quoting == Quoting::none || next == '"' || next == '\\' || next == '$' ||
                     next == '`';
      script += c;
      if (escapes && next != '\0') {
        script += next;
        ++i;
      }
      continue;
    }
    if (quoting == Quoting::none && c == '"') quoting = Quoting::doubleQuotes;
    else if (quoting == Quoting::none && c == '\'') quoting = Quoting::singleQuotes;
    else if (quoting == Quoting::doubleQuotes && c == '"') quoting = Quoting::none;
    else if (quoting == Quoting::singleQuotes && c == '\'') quoting = Quoting::none;
    script += c;
  }
}

}  // namespace

std::string translateBatchText(const std::string& text) {
  std::string script;
  Quoting quoting = Quoting::none;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (quoting == Quoting::none) {
      std::size_t at = 0;
      while (at < line.size() && isBlank(line[at])) ++at;
      if (at < line.size() && line[at] == '@') line.erase(at, 1);
      if (isLeftOut(line)) continue;
    }
    translateLine(line, quoting, script);
    script += '\n';
  }
  return script;
}
