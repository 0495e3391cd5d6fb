/*
 * Changes start from own(), which clones storage that a copy still shares, so copies taken earlier
 * keep their entries. The text and the starts then change together: add appends to both, remove
 * cuts both and shifts the later starts, and operator[] relies on the two agreeing. Comparisons
 * and toStrings only read, through the iterator's views.
 */
#include "state/packed_entries.h"

#include <algorithm>
#include <utility>

namespace vantoro {

PackedEntries::PackedEntries(const std::vector<std::string>& strings) {
    size_t bytes = 0;
    for (const std::string& string : strings) bytes += string.size();
    reserve(strings.size(), bytes);
    for (const std::string& string : strings) add(string);
}

PackedEntries::Storage& PackedEntries::own() {
    if (!storage_) {
        storage_ = std::make_shared<Storage>();
    } else if (storage_.use_count() > 1) {
        storage_ = std::make_shared<Storage>(*storage_);
    }
    return *storage_;
}

void PackedEntries::reserve(size_t entries, size_t bytes) {
    Storage& storage = own();
    storage.starts.reserve(storage.starts.size() + entries);
    storage.text.reserve(storage.text.size() + bytes);
}

void PackedEntries::add(std::string_view entry) {
    Storage& storage = own();
    storage.starts.push_back(static_cast<uint32_t>(storage.text.size()));
    storage.text += entry;
}

void PackedEntries::remove(size_t index) {
    const size_t length = (*this)[index].size();
    Storage& storage = own();
    storage.text.erase(storage.starts[index], length);
    storage.starts.erase(storage.starts.begin() + static_cast<std::ptrdiff_t>(index));
    // With starts 0, 3, 7, removing entry 1 cuts 4 bytes at 3 and leaves starts 0, 7; the 7 then
    // becomes 3.
    for (size_t i = index; i < storage.starts.size(); ++i) {
        storage.starts[i] -= static_cast<uint32_t>(length);
    }
}

std::vector<std::string> PackedEntries::toStrings() const {
    std::vector<std::string> strings;
    strings.reserve(size());
    for (std::string_view entry : *this) strings.emplace_back(entry);
    return strings;
}

bool operator==(const PackedEntries& a, const PackedEntries& b) {
    // Sizes are compared first because std::equal reads as many entries of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const PackedEntries& packed, const std::vector<std::string>& strings) {
    return packed.size() == strings.size() &&
           std::equal(packed.begin(), packed.end(), strings.begin());
}

}  // namespace vantoro
