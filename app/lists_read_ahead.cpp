#include "app/lists_read_ahead.h"

#include <thread>
#include <utility>

#include "app/entry_width.h"

namespace vantoro {

namespace {

using Read = ListsReadAhead::Read;

Read readList(const char* fileName) {
    Read read;
    try {
        read.list.loadFromFile(fileName);
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

// Reads the list files in order, then measures each list's widest entry once the font is told, if
// one is.
std::vector<Read> readAndMeasure(std::vector<const char*> fileNames,
                                 std::shared_future<std::optional<QFont>> font) {
    std::vector<Read> reads;
    for (const char* fileName : fileNames) reads.push_back(readList(fileName));
    if (const std::optional<QFont>& boxFont = font.get()) {
        const EntryWidth widths(*boxFont);
        for (const Read& read : reads) {
            if (!read.error) widths.widest(read.list.entries());
        }
    }
    return reads;
}

void take(Read& read, PhotoList& into) {
    if (read.error) std::rethrow_exception(read.error);
    into = std::move(read.list);
}

}  // namespace

ListsReadAhead::ListsReadAhead() {
    const std::shared_future<std::optional<QFont>> font = font_.get_future().share();
    // A thread per list where the machine has a core for each besides the window's; on fewer
    // cores a second thread would only take turns with the window's own start.
    if (std::thread::hardware_concurrency() >= 3) {
        for (const char* fileName : {kUnviewedListFile, kViewedListFile}) {
            reading_.push_back(std::async(std::launch::async, readAndMeasure,
                                          std::vector<const char*>{fileName}, font));
        }
    } else {
        reading_.push_back(std::async(std::launch::async, readAndMeasure,
                                      std::vector<const char*>{kUnviewedListFile, kViewedListFile},
                                      font));
    }
}

ListsReadAhead::~ListsReadAhead() {
    // The threads wait for the font before they end, and the futures' ends wait for the threads.
    if (!reading_.empty()) answerFont(std::nullopt);
}

void ListsReadAhead::measureIn(const QFont& font) {
    answerFont(font);
}

void ListsReadAhead::takeInto(PhotoList& unviewed, PhotoList& viewed) {
    answerFont(std::nullopt);
    std::vector<Read> reads;
    for (std::future<std::vector<Read>>& reading : reading_) {
        for (Read& read : reading.get()) reads.push_back(std::move(read));
    }
    reading_.clear();
    take(reads.at(0), unviewed);
    take(reads.at(1), viewed);
}

void ListsReadAhead::answerFont(std::optional<QFont> font) {
    if (fontAnswered_) return;
    fontAnswered_ = true;
    font_.set_value(std::move(font));
}

}  // namespace vantoro
