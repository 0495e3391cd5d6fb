#include "app/lists_read_ahead.h"

#include <utility>

#include "app/entry_width.h"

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
    : reads_(std::async(std::launch::async, [font = font_.get_future()]() mutable {
          Reads reads{readList<Read>(kUnviewedListFile), readList<Read>(kViewedListFile)};
          if (const std::optional<QFont> boxFont = font.get()) {
              const EntryWidth widths(*boxFont);
              for (const Read* read : {&reads.unviewed, &reads.viewed}) {
                  if (!read->error) widths.widest(read->list.entries());
              }
          }
          return reads;
      })) {}

ListsReadAhead::~ListsReadAhead() {
    // The thread waits for the font before it ends, and the future's end waits for the thread.
    if (reads_.valid()) answerFont(std::nullopt);
}

void ListsReadAhead::measureIn(const QFont& font) {
    answerFont(font);
}

void ListsReadAhead::takeInto(PhotoList& unviewed, PhotoList& viewed) {
    answerFont(std::nullopt);
    Reads reads = reads_.get();
    take(reads.unviewed, unviewed);
    take(reads.viewed, viewed);
}

void ListsReadAhead::answerFont(std::optional<QFont> font) {
    if (fontAnswered_) return;
    fontAnswered_ = true;
    font_.set_value(std::move(font));
}

}  // namespace vantoro
