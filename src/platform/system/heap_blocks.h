// 80-byte text blocks from the heap, with a limit tests can set.
#pragma once

constexpr int BLOCK_SIZE = 80;

// Null when memory is exhausted or the limit is reached.
char* allocateBlock();
// Gives back the room held back for when memory is exhausted (allocateBlock
// does so when the heap has no block left; so does a container that finds
// no room). Held again when the first block of a new table is allocated.
void releaseMemoryReserve();
void freeBlock(char* block);
// At most `limit` blocks in use at once; negative means no limit.
void setBlockLimit(long limit);
long blocksInUse();
