// The starts of pictures read by many readers ahead of the scan, handed back one by one in the order named.
//
// A catalogue build on a slow file system (a network mount, a sleeping
// disk) waits a round trip for every look, open and read. Readers do that
// per-picture work (readPictureStart) for the names given, many at once,
// into a fixed window of slots ahead of the scan, so memory does not grow
// with the folder; the program's thread takes the results in the order the
// names were given and does everything else itself. The readers touch
// their slot and this object's lock only (see platform/system/worker_pool.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/picture_start.h"
#include "platform/system/worker_pool.h"

// The readers start only once reads are seen to wait: until then the
// program's thread reads each picture itself when it takes it, as a build
// in turn does, since on a warm cache or a fast disk the reads cost less
// than handing them to threads. Once several of the last pictures took
// long (a network mount, a disk that seeks or sleeps) the readers start
// and read ahead from the next picture on.
//
// How many readers a build uses: ZANTOR_READERS (1 to 256) when it is set
// to such a number, otherwise 64. 1 while the file seam has an open or read
// failure armed, since the seam is the program thread's alone.
int pictureReaders();

// For tests: readers start with the first picture taken, slow or not
// (false: as above).
void startReadersAtOnce(bool atOnce);

class PictureReadAhead {
 public:
  // Over the find in progress (findFirstName): each name given is looked at
  // as the find looks at its files (PictureStart::listed) before its open.
  explicit PictureReadAhead(int readers);
  // Over `directory` ("" the current one), whose names the caller has
  // looked at already: each name given is opened and read.
  PictureReadAhead(const std::string& directory, int readers);
  ~PictureReadAhead();
  PictureReadAhead(const PictureReadAhead&) = delete;
  PictureReadAhead& operator=(const PictureReadAhead&) = delete;

  // False when its directory could not be opened: nothing can be read ahead.
  bool usable() const { return directory_ >= 0; }
  // The directory, open while this lives, for a picture read again in turn.
  int directory() const { return directory_; }
  // The readers running; 0 before they start or when none could be
  // started, and the program's thread then does each picture's work itself
  // when it is taken.
  int readers() const { return pool_.started(); }

  // Another name may be given.
  bool hasRoom() const { return given_ - taken_ < slots_.size(); }
  // Every name given has been taken.
  bool empty() const { return given_ == taken_; }
  void give(const std::string& name);
  // The oldest result not yet taken, waited for; a termination that comes
  // meanwhile is acted on within a moment. Valid until pass(), which closes
  // its `rest` unless the caller took that over. Before the readers start
  // its error is PictureStart::NOT_READ: the caller reads the picture
  // itself, and the time it takes tells whether reads wait.
  PictureStart& take();
  const std::string& takenName() const { return slots_[taken_ % slots_.size()].name; }
  void pass();

 private:
  struct Slot {
    std::string name;
    PictureStart start;
    bool done = false;
    bool keptOpen = false;  // the reader kept the picture open: one of kept_
  };
  void work();
  void stop();
  // The slot's picture looked at in the program's thread, into `inTurn_`,
  // to be read by the caller in turn; the readers start when the pictures
  // so read are seen to wait.
  void lookInTurn(const Slot& slot);

  int directory_ = -1;
  bool lookFirst_;
  int wanted_;                // readers to start
  bool startTried_ = false;   // the readers were started, or could not be
  unsigned recentReads_ = 0;  // one bit a picture read in turn: set when it waited
  std::vector<Slot> slots_;
  PictureStart inTurn_;  // the picture looked at in the program's thread
  std::chrono::steady_clock::time_point handedOn_{};  // when inTurn_ was last handed on
  std::uint64_t given_ = 0;             // written by the program's thread under the lock
  std::uint64_t claimed_ = 0;           // under the lock
  std::uint64_t taken_ = 0;             // the program's thread alone
  std::uint64_t awaited_ = UINT64_MAX;  // under the lock: the slot the program waits for
  int idle_ = 0;                        // under the lock: readers waiting for a name
  bool stopping_ = false;               // under the lock
  int mayKeep_ = 0;                     // pictures the readers may keep open at once
  int kept_ = 0;                        // under the lock: pictures kept open, not yet passed
  std::mutex lock_;
  std::condition_variable nameGiven_, resultReady_;
  WorkerPool pool_;
};
