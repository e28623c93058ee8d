// What the runs for scripts (--list, --json, --build, --html) share: messages that never wait, and the directory as they name it.
#pragma once

#include <string>
#include <vector>

#include "screen/message_box.h"

// While alive, the messages of the stages are told here instead of waiting
// for a key; those that would have waited are failures, kept in order.
class MessageRecord : public MessageListener {
 public:
  MessageRecord() { setMessageListener(this); }
  ~MessageRecord() override { setMessageListener(nullptr); }
  MessageRecord(const MessageRecord&) = delete;
  MessageRecord& operator=(const MessageRecord&) = delete;
  void shown(const char* text, bool waits) override;

  // Each failure's text without its leading and trailing blanks.
  std::vector<std::string> failures;
};

// The picture directory as the user named it ("." when left out), for the
// messages on standard error: a control character shows as '?', so that no
// name acts on the terminal.
std::string namedDirectory(const char* argument);

// "DIR/ZANTOR.CAT" for the directory as namedDirectory gives it.
std::string catalogueNamed(const std::string& directory);

// Loads the catalogue of the settled picture directory for a listing or a
// page. False, after saying so on standard error, when there is none to
// show: no ZANTOR.CAT ("DIR has no ZANTOR.CAT"), or one that cannot be
// opened. `complete` tells whether all of it was read.
bool loadCatalogueToShow(const std::string& directory, bool& complete);

// Writes "zantor: " and the text, and a line end, to standard error.
void tellOnStandardError(const std::string& text);
