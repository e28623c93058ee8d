// The screen model as a program that has just set text mode 3, with the speaker recorded.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "support/recorders.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConsole();
    setTextMode3();
  }
  void TearDown() override { setKeySource(nullptr); }
  SpeakerRecorder speaker;
};
