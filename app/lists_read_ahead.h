#pragma once
// Both list files of the working folder, read on a thread of their own while the window's controls
// are built: reading and cutting two 100,000-entry lists takes about as long as building them.
// Nothing the window does before it takes the lists writes a list file, so they read the same.

#include <exception>
#include <future>

#include "state/photo_list.h"

namespace vantoro {

class ListsReadAhead {
  public:
    // Starts reading the unviewed and the viewed list file of the current folder.
    ListsReadAhead();

    // Waits for the reads, then gives the lists as loading them one after the other would: the
    // unviewed list first, then the viewed one; a list whose file could not be read throws that
    // read's error, and the lists after it are left as they were.
    void takeInto(PhotoList& unviewed, PhotoList& viewed);

  private:
    struct Read {
        PhotoList list;
        std::exception_ptr error;
    };
    struct Reads {
        Read unviewed;
        Read viewed;
    };

    std::future<Reads> reads_;
};

}  // namespace vantoro
