// 80-byte blocks from the heap; a settable limit makes running out testable.
#include "platform/system/heap_blocks.h"

#include <cstring>
#include <new>

namespace {
long blockLimit = -1;
long inUse = 0;
}  // namespace

char* allocateBlock() {
  if (blockLimit >= 0 && inUse >= blockLimit) return nullptr;
  char* block = new (std::nothrow) char[BLOCK_SIZE];
  if (block == nullptr) return nullptr;
  std::memset(block, 0, BLOCK_SIZE);
  ++inUse;
  return block;
}

void freeBlock(char* block) {
  if (block == nullptr) return;
  delete[] block;
  --inUse;
}

void setBlockLimit(long limit) { blockLimit = limit; }
long blocksInUse() { return inUse; }
