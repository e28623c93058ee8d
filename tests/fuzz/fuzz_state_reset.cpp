// The fuzz targets' quiet seams and the reset of the program's state.
#include "fuzz_state_reset.h"

#include "fuzz_support.h"
#include "platform/console/keyboard.h"
#include "platform/console/standard_output.h"
#include "support/program_state_reset.h"

namespace {

// Bytes that would reach the fuzzer's own standard output (a BEL of the key
// wait, say) go nowhere.
class NoOutput : public OutputSink {
 public:
  void write(const char*, std::size_t) override {}
};

// Answers every key wait and question with the same key.
class SameKey : public KeySource {
 public:
  int key = 'n';
  int nextKey() override { return key; }
};

NoOutput noOutput;
SameKey sameKey;

}  // namespace

void resetForFuzzing(int waitKey) {
  sameKey.key = waitKey;
  setKeySource(&sameKey);
  setOutputSink(&noOutput);
  resetProgramState(fuzzDirectory());
}
