#include "app/lists_read_ahead.h"

#include <utility>

#include "app/entry_folders.h"
#include "app/entry_width.h"
#include "state/settings.h"

namespace vantoro {

namespace {

using Read = ListsReadAhead::Read;

Read readList(ListSide side) {
    Read read;
    try {
        read.list.loadFromFile(side == ListSide::Unviewed ? kUnviewedListFile : kViewedListFile);
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

// Reads both list files, finds the folders of each list its box will show, then measures those
// lists' widest entries once the font is told, if one is. A list the settings leave out of its box,
// or an empty one, is not measured: the user who unticks a large list to start sooner does not wait
// for it. One thread does it all: the window's thread keeps the other processor to itself, and
// everything but the measuring is done before the window's controls even ask for a font.
std::vector<Read> readAndMeasure(const std::string& settingsFile,
                                 std::shared_future<std::optional<QFont>> font) {
    std::vector<Read> reads;
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) reads.push_back(readList(side));
    std::vector<std::pair<const PackedEntries*, EntryFolders>> shown;
    const Settings settings(settingsFile);
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        const Read& read = reads[side == ListSide::Unviewed ? 0 : 1];
        if (read.error || read.list.count() == 0 || !settings.read(listShownSetting(side))) continue;
        shown.emplace_back(&read.list.entries(), EntryFolders(read.list.entries()));
    }
    if (shown.empty()) return reads;
    if (const std::optional<QFont>& boxFont = font.get()) {
        const EntryWidth width(*boxFont);
        for (const auto& [entries, folders] : shown) width.widest(*entries, folders);
    }
    return reads;
}

void take(Read& read, PhotoList& into) {
    if (read.error) std::rethrow_exception(read.error);
    into = std::move(read.list);
}

}  // namespace

ListsReadAhead::ListsReadAhead(const std::string& settingsFile)
    : reading_(std::async(std::launch::async, readAndMeasure, settingsFile,
                          font_.get_future().share())) {}

ListsReadAhead::~ListsReadAhead() {
    // The thread waits for the font before it ends, and the future's end waits for the thread.
    if (reading_.valid()) answerFont(std::nullopt);
}

void ListsReadAhead::measureIn(const QFont& font) {
    answerFont(font);
}

void ListsReadAhead::takeInto(PhotoList& unviewed, PhotoList& viewed) {
    answerFont(std::nullopt);
    std::vector<Read> reads = reading_.get();
    take(reads.at(0), unviewed);
    take(reads.at(1), viewed);
}

void ListsReadAhead::answerFont(std::optional<QFont> font) {
    if (fontAnswered_) return;
    fontAnswered_ = true;
    font_.set_value(std::move(font));
}

}  // namespace vantoro
