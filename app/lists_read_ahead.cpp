#include "app/lists_read_ahead.h"

#include <utility>

#include "app/entry_width.h"
#include "state/settings.h"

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

// Reads a side's list file, then measures the list's widest entry once the font is told, if one is.
// A list the settings leave out of its box, or an empty one, is not measured: the user who unticks
// a large list to start sooner does not wait for it.
Read readAndMeasure(ListSide side, const std::string& settingsFile,
                    std::shared_future<std::optional<QFont>> font) {
    Read read = readList(side == ListSide::Unviewed ? kUnviewedListFile : kViewedListFile);
    if (read.error || read.list.count() == 0) return read;
    if (!Settings(settingsFile).read(listShownSetting(side))) return read;
    if (const std::optional<QFont>& boxFont = font.get()) {
        EntryWidth(*boxFont).widest(read.list.entries());
    }
    return read;
}

void take(Read& read, PhotoList& into) {
    if (read.error) std::rethrow_exception(read.error);
    into = std::move(read.list);
}

}  // namespace

ListsReadAhead::ListsReadAhead(const std::string& settingsFile) {
    const std::shared_future<std::optional<QFont>> font = font_.get_future().share();
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        reading_.push_back(
            std::async(std::launch::async, readAndMeasure, side, settingsFile, font));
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
    for (std::future<Read>& reading : reading_) reads.push_back(reading.get());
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
