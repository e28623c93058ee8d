// The builder's process-wide state and its reset.
#include "builder/builder_state.h"

#include "platform/heap_blocks.h"

BuilderState builder;

void resetBuilderState() {
  for (char* block : builder.sortTable) freeBlock(block);
  builder = BuilderState{};
}
