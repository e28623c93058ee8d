// The fixture of store and browser tests: a scratch picture directory, scripted keys, and the display, speaker and pause seams recorded.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "support/message_log.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"

// Resets the console, the store, the picture directory, the block limit, the
// file services with their armed faults, and the key source; then text mode
// 3, wrap advance 0, a hidden cursor, the picture directory settled on
// `directory`, and the stages reporting in the MessageBox.
void resetForCatalogueTest(const ScratchDirectory& directory);

// Every process-wide state reset for the picture directory `directory`
// before each test, with `keys` as the keyboard; afterwards the keyboard
// removed, the store emptied and the file faults disarmed.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScratchDirectory directory;
  ScriptedKeys keys;
  MessageLog log;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};
