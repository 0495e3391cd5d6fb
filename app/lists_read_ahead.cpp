#include "app/lists_read_ahead.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/entry_folders.h"
#include "app/entry_width.h"
#include "state/list_side.h"
#include "state/settings.h"

namespace vantoro {

namespace {

using Read = ListsReadAhead::Read;

Read readList(ListSide side) {
    Read read;
    try {
        read.list.loadFromFile(listFileOf(side));
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

// Reads the list files of sides, finds the folders of each list its box will show, then measures
// those lists' widest entries once the font is told, if one is. A list the settings leave out of
// its box, or an empty one, is not measured: the user who unticks a large list to start sooner does
// not wait for it. Everything but the measuring is done before the window's controls even ask for
// a font.
std::vector<Read> readAndMeasure(std::vector<ListSide> sides, const std::string& settingsFile,
                                 std::shared_future<std::optional<QFont>> font) {
    std::vector<Read> reads;
    for (ListSide side : sides) reads.push_back(readList(side));
    std::vector<std::pair<Read*, EntryFolders>> shown;
    const Settings settings(settingsFile);
    for (size_t i = 0; i < sides.size(); ++i) {
        Read& read = reads[i];
        if (read.error || read.list.count() == 0 || !settings.read(listShownSetting(sides[i]))) {
            continue;
        }
        shown.emplace_back(&read, EntryFolders(read.list.entries()));
    }
    if (shown.empty()) return reads;
    if (const std::optional<QFont>& boxFont = font.get()) {
        const EntryWidth width(*boxFont);
        for (auto& [read, folders] : shown) {
            read->widest = width.widest(read->list.entries(), folders);
        }
    }
    return reads;
}

// One thread or two: what decides is whether one thread has read and measured both lists by the
// time the window takes them (FormCreate). Until then a second busy thread only takes the other
// processor from the window's own start, so one thread reads while it keeps up, and each list gets
// a thread once the window would wait. On two processors one thread keeps up to about 24 MiB of
// lists together; above that it took twice as long as two and the window waited for it, the figure
// that set this bound. Measured again with bench/app (BM_StartUpToFirstPaint, the median
// vs_reference of six runs on a busy two-processor machine), neither way is ahead at the
// benchmark's two sizes: 11 MiB of lists, one thread 1.45 and two 1.40; 115 MiB, one 2.42 and two
// 2.64; a run's spread was wider than either gap, so the bound stands.
constexpr uintmax_t kOneThreadBytes = uintmax_t{24} << 20;

uintmax_t fileSize(const char* fileName) {
    std::error_code unknown;
    const uintmax_t size = std::filesystem::file_size(fileName, unknown);
    return unknown ? 0 : size;
}

void take(Read& read, PhotoList& into) {
    if (read.error) std::rethrow_exception(read.error);
    into = std::move(read.list);
}

}  // namespace

ListsReadAhead::ListsReadAhead(const std::string& settingsFile) {
    const std::shared_future<std::optional<QFont>> font = font_.get_future().share();
    const auto start = [&](std::vector<ListSide> sides) {
        reading_.push_back(
            std::async(std::launch::async, readAndMeasure, std::move(sides), settingsFile, font));
    };
    if (fileSize(kUnviewedListFile) + fileSize(kViewedListFile) <= kOneThreadBytes) {
        start({ListSide::Unviewed, ListSide::Viewed});
    } else {
        start({ListSide::Unviewed});
        start({ListSide::Viewed});
    }
}

ListsReadAhead::~ListsReadAhead() {
    // The threads wait for the font before they end, and the futures' ends wait for the threads.
    if (!reading_.empty()) answerFont(std::nullopt);
}

void ListsReadAhead::measureIn(const QFont& font) {
    if (!fontAnswered_) measuredIn_ = font;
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
    widest_[0] = reads[0].widest;
    take(reads.at(1), viewed);
    widest_[1] = reads[1].widest;
}

std::optional<ListsReadAhead::Widest> ListsReadAhead::widestOf(ListSide side) const {
    const std::optional<int>& widest = widest_[side == ListSide::Unviewed ? 0 : 1];
    if (!widest || !measuredIn_) return std::nullopt;
    return Widest{*measuredIn_, *widest};
}

void ListsReadAhead::answerFont(std::optional<QFont> font) {
    if (fontAnswered_) return;
    fontAnswered_ = true;
    font_.set_value(std::move(font));
}

}  // namespace vantoro
