#include "app/lists_read_ahead.h"

#include <utility>

#include "app/entry_width.h"

namespace vantoro {

namespace {

// Reads a list file, then measures its widest entry once the font is told, if one is.
ListsReadAhead::Read readAndMeasure(const char* fileName,
                                    std::shared_future<std::optional<QFont>> font) {
    ListsReadAhead::Read read;
    try {
        read.list.loadFromFile(fileName);
    } catch (...) {
        read.error = std::current_exception();
        return read;
    }
    if (const std::optional<QFont>& boxFont = font.get()) {
        EntryWidth(*boxFont).widest(read.list.entries());
    }
    return read;
}

void take(std::future<ListsReadAhead::Read>& reading, PhotoList& into) {
    ListsReadAhead::Read read = reading.get();
    if (read.error) std::rethrow_exception(read.error);
    into = std::move(read.list);
}

}  // namespace

ListsReadAhead::ListsReadAhead() {
    const std::shared_future<std::optional<QFont>> font = font_.get_future().share();
    unviewed_ = std::async(std::launch::async, readAndMeasure, kUnviewedListFile, font);
    viewed_ = std::async(std::launch::async, readAndMeasure, kViewedListFile, font);
}

ListsReadAhead::~ListsReadAhead() {
    // The threads wait for the font before they end, and the futures' ends wait for the threads.
    if (unviewed_.valid() || viewed_.valid()) answerFont(std::nullopt);
}

void ListsReadAhead::measureIn(const QFont& font) {
    answerFont(font);
}

void ListsReadAhead::takeInto(PhotoList& unviewed, PhotoList& viewed) {
    answerFont(std::nullopt);
    take(unviewed_, unviewed);
    take(viewed_, viewed);
}

void ListsReadAhead::answerFont(std::optional<QFont> font) {
    if (fontAnswered_) return;
    fontAnswered_ = true;
    font_.set_value(std::move(font));
}

}  // namespace vantoro
