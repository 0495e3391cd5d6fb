#include "app/lists_read_ahead.h"

#include <utility>

namespace vantoro {

namespace {

template <typename Read>
Read readList(const char* fileName) {
    Read read;
    try {
        read.list.loadFromFile(fileName);
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

template <typename Read>
void take(Read& read, PhotoList& into) {
    if (read.error) std::rethrow_exception(read.error);
    into = std::move(read.list);
}

}  // namespace

ListsReadAhead::ListsReadAhead()
    : reads_(std::async(std::launch::async, [] {
          return Reads{readList<Read>(kUnviewedListFile), readList<Read>(kViewedListFile)};
      })) {}

void ListsReadAhead::takeInto(PhotoList& unviewed, PhotoList& viewed) {
    Reads reads = reads_.get();
    take(reads.unviewed, unviewed);
    take(reads.viewed, viewed);
}

}  // namespace vantoro
