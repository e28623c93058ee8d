// A heap block holding one line of the catalogue, which gives itself back.
#pragma once

#include <utility>

#include "platform/system/heap_blocks.h"

// The one owner of a block from allocateBlock. The block is freed when its
// LineBlock is destroyed or given another block, so no road out of a load,
// a sort or a reset can forget it. It reads as the block's bytes wherever a
// line is read from or copied into.
class LineBlock {
 public:
  LineBlock() = default;
  ~LineBlock() { freeBlock(block_); }
  LineBlock(LineBlock&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  LineBlock& operator=(LineBlock&& other) noexcept {
    if (this != &other) {
      freeBlock(block_);
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }

  // A new block of zeros; empty (null) when memory is exhausted.
  static LineBlock allocate() {
    LineBlock line;
    line.block_ = allocateBlock();
    return line;
  }

  operator char*() const { return block_; }

 private:
  char* block_ = nullptr;
};
