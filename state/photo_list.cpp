#include "state/photo_list.h"

#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "state/list_lines.h"
#include "state/listed_file_cache.h"

namespace vantoro {

std::string formatListText(const std::vector<std::string>& entries) {
    size_t size = 0;
    for (const std::string& entry : entries) size += entry.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> parseListText(std::string_view text) {
    std::vector<std::string> entries;
    forEachListLine(text, [&entries](std::string_view line) { entries.emplace_back(line); });
    return entries;
}

void PhotoList::loadFromFile(const std::string& fileName) {
    // Read first: a file that cannot be read must leave the entries as they were.
    std::string text = readWholeFile(fileName);
    entries_ = parseListText(text);
}

void PhotoList::saveToFile(const std::string& fileName) const {
    saveFileSafely(fileName, formatListText(entries_));
    rememberSavedList(fileName, entries_);
}

void PhotoList::remove(int index) {
    if (index < 0 || index >= count()) throw EStringListError(index);
    entries_.erase(entries_.begin() + index);
}

const std::string& PhotoList::get(int index) const {
    if (index < 0 || index >= count()) throw EStringListError(index);
    return entries_[static_cast<size_t>(index)];
}

int PhotoList::indexOf(std::string_view path) const {
    const std::string folded = foldPathCase(path);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string& entry = entries_[i];
        if (entry == path || foldPathCase(entry) == folded) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vantoro
