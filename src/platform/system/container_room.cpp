// The limit on the storage of the containers the catalogue's size drives.
#include "platform/system/container_room.h"

namespace {
long long roomLimit = -1;
}  // namespace

void setContainerRoomLimit(long long bytes) { roomLimit = bytes; }

bool containerRoomAllowed(std::size_t bytes) {
  return roomLimit < 0 || bytes <= static_cast<unsigned long long>(roomLimit);
}
