// 80-byte blocks from the heap; a settable limit makes running out testable.
#include "platform/system/heap_blocks.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace {
long blockLimit = -1;
long inUse = 0;

// Address space held back while a table fills the heap. Once the heap is
// exhausted it is given back, so that what must still be done (the
// message, the lines kept for the save, the screen) finds memory; it is
// held again when a new table begins. Unreadable and never touched, it
// costs no memory, only room under a limit on the address space.
constexpr std::size_t RESERVE_BYTES = std::size_t{64} << 20;
void* reserve = nullptr;

void holdReserve() {
  if (reserve != nullptr) return;
  void* held =
      mmap(nullptr, RESERVE_BYTES, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  reserve = held == MAP_FAILED ? nullptr : held;
}

}  // namespace

void releaseMemoryReserve() {
  if (reserve == nullptr) return;
  munmap(reserve, RESERVE_BYTES);
  reserve = nullptr;
}

char* allocateBlock() {
  if (blockLimit >= 0 && inUse >= blockLimit) return nullptr;
  if (inUse == 0) holdReserve();
  char* block = new (std::nothrow) char[BLOCK_SIZE];
  if (block == nullptr) {
    releaseMemoryReserve();
    return nullptr;
  }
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
