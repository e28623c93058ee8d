// 80-byte text blocks from the heap, with a limit tests can set.
#pragma once

constexpr int BLOCK_SIZE = 80;

// Null when memory is exhausted or the limit is reached.
char* allocateBlock();
void freeBlock(char* block);
// At most `limit` blocks in use at once; negative means no limit.
void setBlockLimit(long limit);
long blocksInUse();
