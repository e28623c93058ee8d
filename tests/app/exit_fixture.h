// The common set-up of the start-up and exit tests: a scratch picture directory and the seams.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "support/message_log.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"

class ProgramFrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes ZANTOR.CAT with `pairs` pairs and loads it (the old table given
  // back first); editCount is left as it is, the message log emptied.
  void loadPairs(int pairs);

  ScratchDirectory scratch;
  ScriptedKeys keys;
  MessageLog log;        // the display: every MessageBox text, in order
  OutputCapture output;  // standard output once it no longer reaches the screen
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};
