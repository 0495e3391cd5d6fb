/*
 * Turns entries into list-file text and back, and ties a PhotoList to its file. Loading cuts the
 * whole file into lines within one buffer; saving formats the entries, writes them, then tells the
 * membership cache. Lookups and removals work on memory alone, so the file keeps its old content
 * until the next save.
 */
#include "state/photo_list.h"

#include "platform/core/errors.h"
#include "platform/core/file_io.h"
#include "platform/core/text.h"
#include "state/list_lines.h"
#include "state/listed_file_cache.h"

namespace vantoro {

namespace {

template <typename Entries>
std::string listTextOf(const Entries& entries, size_t entryBytes) {
    std::string text;
    // Two bytes per entry are for its CR LF: "ab" and "c" take 3 + 4 = 7 bytes.
    text.reserve(entryBytes + 2 * entries.size());
    for (std::string_view entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

}  // namespace

std::string formatListText(const std::vector<std::string>& entries) {
    size_t bytes = 0;
    for (const std::string& entry : entries) bytes += entry.size();
    return listTextOf(entries, bytes);
}

std::string formatListText(const PackedEntries& entries) {
    return listTextOf(entries, entries.textSize());
}

std::vector<std::string> parseListText(std::string_view text) {
    std::vector<std::string> entries;
    forEachListLine(text, [&entries](std::string_view line) { entries.emplace_back(line); });
    return entries;
}

void PhotoList::loadFromFile(const std::string& fileName) {
    // Read first: a file that cannot be read must leave the entries as they were.
    entries_ = PackedEntries::inPlace(
        readWholeFileAs<LargeText>(fileName),
        [](std::string_view text, auto&& take) { forEachListLine(text, take); });
}

void PhotoList::saveToFile(const std::string& fileName) const {
    saveFileSafely(fileName, formatListText(entries_));
    // Comes after the write because the cache records the identity of the file now on disk; a save
    // that throws never gets here.
    rememberSavedList(fileName, entries_);
}

void PhotoList::remove(int index) {
    // Checked while still signed: -1 cast to size_t would become a huge position.
    if (index < 0 || index >= count()) throw EStringListError(index);
    entries_.remove(static_cast<size_t>(index));
}

std::string PhotoList::get(int index) const {
    if (index < 0 || index >= count()) throw EStringListError(index);
    return std::string(entries_[static_cast<size_t>(index)]);
}

int PhotoList::indexOf(std::string_view path) const {
    const std::string folded = foldPathCase(path);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string_view entry = entries_[i];
        // An exact match spares folding the entry.
        if (entry == path || foldPathCase(entry) == folded) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vantoro
