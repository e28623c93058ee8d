// Room in the containers the catalogue's size drives: memory running out is an answer, not an exception; a limit tests can set.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>

#include "platform/system/heap_blocks.h"

// At most `bytes` for the storage of any one such container; negative
// means no limit (tests).
void setContainerRoomLimit(long long bytes);
// False when storage of `bytes` would pass the limit.
bool containerRoomAllowed(std::size_t bytes);

// Makes room for `extra` more elements in a vector or string, growing it as
// push_back would (to twice its size, or to a quarter more when twice is
// not to be had). False when memory is exhausted or the limit is reached:
// the container is as it was.
template <class Container>
bool makeRoom(Container& container, std::size_t extra = 1) {
  const std::size_t size = container.size();
  if (extra > container.max_size() - size) return false;
  const std::size_t needed = size + extra;
  if (needed <= container.capacity()) return true;
  const std::size_t element = sizeof(typename Container::value_type);
  for (std::size_t wanted : {size * 2, size + size / 4}) {
    if (wanted < needed) wanted = needed;
    if (wanted < 16) wanted = 16;
    if (wanted > container.max_size() || !containerRoomAllowed(wanted * element)) continue;
    try {
      container.reserve(wanted);
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  // What comes next (the message, the screen) needs a little memory.
  releaseMemoryReserve();
  return false;
}
