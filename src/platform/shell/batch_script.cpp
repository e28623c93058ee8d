// Batch text to shell script: parameters become positional parameters, never pasted text.
#include "platform/shell/detail/batch_script.h"

#include <cstring>
#include <deque>

#include "platform/text/ascii_case.h"

namespace {

// Where the shell stands at a character: outside quotes, inside "...",
// '...' or bash's $'...' (where a backslash escapes, \' included).
enum class Quoting { none, doubleQuotes, singleQuotes, ansiC };

// A here-document announced by "<<" or "<<-": its body is the lines up to
// the one that is its delimiter (for "<<-", after leading tabs).
struct HereDocument {
  std::string delimiter;
  bool stripsTabs;
};

struct Translation {
  Quoting quoting = Quoting::none;
  std::deque<HereDocument> announced;  // on lines whose end the shell has not reached
  std::deque<HereDocument> bodies;     // whose bodies come next, in order
  std::string script;
};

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
    case Quoting::ansiC:
      return "'\"" + name + "\"$'";
    case Quoting::none:
      break;
  }
  return "\"" + name + "\"";
}

// "%%", "%N" or a lone '%' at `at`; the characters consumed after the first.
std::size_t translatePercent(const std::string& line, std::size_t at,
                             const std::string& asParameter, std::string& script) {
  const char next = at + 1 < line.size() ? line[at + 1] : '\0';
  if (next == '%') {
    script += '%';
    return 1;
  }
  if (next >= '0' && next <= '9') {
    script += asParameter;
    return 1;
  }
  script += '%';
  return 0;
}

// A backslash at `at`, outside single quotes; the characters consumed after it.
std::size_t translateBackslash(const std::string& line, std::size_t at, Quoting quoting,
                               std::string& script) {
  const char next = at + 1 < line.size() ? line[at + 1] : '\0';
  // A backslash is an ordinary character to DOS: before a parameter it must
  // not quote what the parameter becomes.
  if (next == '%') {
    script += "\\\\";
    return 0;
  }
  const bool escapes = quoting == Quoting::none || quoting == Quoting::ansiC ||
                       (next != '\0' && std::strchr("\"\\$`", next) != nullptr);
  script += '\\';
  if (!escapes || next == '\0') return 0;
  script += next;
  return 1;
}

// The delimiter word of a here-document from `at`, with its quotes and
// backslashes taken away as the shell takes them.
std::string hereDelimiter(const std::string& line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  std::string word;
  char quote = '\0';
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (quote != '\0') {
      if (c == quote)
        quote = '\0';
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && at + 1 < line.size()) {
      word += line[++at];
    } else if (isBlank(c) || std::strchr(";&|()<>", c) != nullptr) {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

// "<<" at `at`, outside quotes: a here-document's announcement ("<<<",
// bash's here-string, has no body). The characters consumed after the first.
std::size_t translateRedirection(const std::string& line, std::size_t at, Translation& t) {
  const char third = at + 2 < line.size() ? line[at + 2] : '\0';
  if (third == '<') {
    t.script += "<<<";
    return 2;
  }
  const bool stripsTabs = third == '-';
  t.script += stripsTabs ? "<<-" : "<<";
  const std::string delimiter = hereDelimiter(line, at + (stripsTabs ? 3 : 2));
  if (!delimiter.empty()) t.announced.push_back({delimiter, stripsTabs});
  return stripsTabs ? 2 : 1;
}

void followQuote(char c, Quoting& quoting) {
  if (quoting == Quoting::none && c == '"')
    quoting = Quoting::doubleQuotes;
  else if (quoting == Quoting::none && c == '\'')
    quoting = Quoting::singleQuotes;
  else if (quoting == Quoting::doubleQuotes && c == '"')
    quoting = Quoting::none;
  else if ((quoting == Quoting::singleQuotes || quoting == Quoting::ansiC) && c == '\'')
    quoting = Quoting::none;
}

// Characters after which an unquoted '#' begins a shell comment.
bool endsWord(char c) { return isBlank(c) || std::strchr(";&|()<>", c) != nullptr; }

// Translates one line of commands, carrying the shell's quoting over from
// line to line.
void translateLine(const std::string& line, Translation& t) {
  bool wordStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    const bool outside = t.quoting == Quoting::none;
    // A shell comment runs to the line's end: an apostrophe in it ("don't")
    // opens no quote, so it must not change how later parameters are quoted.
    if (c == '#' && wordStart && outside) {
      t.script.append(line, i, std::string::npos);
      return;
    }
    wordStart = outside && endsWord(c);
    if (c == '%') {
      i += translatePercent(line, i, next == '\0' ? "" : parameter(next, t.quoting), t.script);
    } else if (c == '\\' && t.quoting != Quoting::singleQuotes) {
      i += translateBackslash(line, i, t.quoting, t.script);
    } else if (outside && c == '<' && next == '<') {
      i += translateRedirection(line, i, t);
    } else if (outside && c == '$' && next == '\'') {
      t.quoting = Quoting::ansiC;
      t.script += "$'";
      ++i;
    } else {
      followQuote(c, t.quoting);
      t.script += c;
    }
  }
}

// A line of a here-document's body, or its delimiter line. The body is text
// that the shell expands, not words: %N there is the parameter's text ($N),
// and no quote in it carries over to later lines.
void translateBodyLine(const std::string& line, Translation& t) {
  const HereDocument& document = t.bodies.front();
  std::size_t start = 0;
  while (document.stripsTabs && start < line.size() && line[start] == '\t') ++start;
  if (line.compare(start, std::string::npos, document.delimiter) == 0) {
    t.script += line;
    t.bodies.pop_front();
    return;
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (line[i] == '%') {
      i += translatePercent(line, i, std::string("$") + next, t.script);
    } else if (line[i] == '\\' && next == '%') {
      t.script += "\\\\";
    } else {
      t.script += line[i];
    }
  }
}

void translateCommandLine(std::string line, Translation& t) {
  if (t.quoting == Quoting::none) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at < line.size() && line[at] == '@') line.erase(at, 1);
    if (isLeftOut(line)) return;
  }
  translateLine(line, t);
  t.script += '\n';
  // The bodies of the here-documents begin after the line that announced
  // them has ended outside quotes.
  if (t.quoting == Quoting::none) {
    t.bodies.insert(t.bodies.end(), t.announced.begin(), t.announced.end());
    t.announced.clear();
  }
}

}  // namespace

std::string translateBatchText(const std::string& text) {
  Translation t;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (t.bodies.empty()) {
      translateCommandLine(line, t);
    } else {
      translateBodyLine(line, t);
      t.script += '\n';
    }
  }
  return t.script;
}
