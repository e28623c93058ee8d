// Steps the end-to-end tests take on a TmuxSession: waiting for a file, answering a key wait, ending the run, the screen's lines.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"

// A text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// Polls a file of the session until it holds exactly `content`.
bool waitForFile(const TmuxSession& tmux, const std::string& name, const std::string& content,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

// `text` with each path the viewer was given through ZANTOR's descriptor of
// its picture folder ("/proc/<pid>/fd/<n>/NAME") written as the folder that
// descriptor holds ("/tmp/.../pics/NAME"); read while ZANTOR still runs.
std::string withHeldFolderNamed(const std::string& text);
// Polls a file a viewer writes until, its held-folder paths named so, it
// holds exactly `content`.
bool waitForViewerLog(const TmuxSession& tmux, const std::string& name, const std::string& content,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A shell command that runs zantor on "pics" with the session's "bin" first
// on PATH, so the programs the test puts there stand in for the system's.
std::string zantorWithBinFirstOnPath(const TmuxSession& tmux);

// Waits for the key wait of `message` ("Press any key to continue." on the
// screen with it), then presses Space.
void answerWait(TmuxSession& tmux, const std::string& message);

// Esc, then the program must end with status 0.
void endZantor(TmuxSession& tmux);

// A capture with attributes (captureWithAttributes) as rows whose cells
// each say their look: every row begins with its colours and modes spelled
// out ("{fg,bg,bold,reverse}"), and so does every change within it, so a row
// compares equal to the same row shown at another height.
std::vector<std::string> rowsWithLooks(const std::string& captureWithAttributes);
