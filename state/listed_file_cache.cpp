#include "state/listed_file_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/core/file_io.h"
#include "platform/core/text.h"
#include "state/list_lines.h"

namespace vantoro {

namespace {

// What tells us a file is still the one we read: any write by another program changes the size or
// the modification time, and a replacement changes the inode.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t modifiedSeconds;
    long modifiedNanoseconds;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::string& fileName) {
    struct stat info;
    if (::stat(fileName.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                        info.st_mtim.tv_nsec};
}

// The case-folded entries of one list file: packed, with an open-addressing table of their
// positions, so a 100,000-entry file is a handful of allocations rather than one per entry.
class FoldedEntries {
  public:
    void add(std::string_view entry) { keys_.add(foldPathCase(entry)); }

    // Makes the table once every entry is added.
    void index() {
        size_t slots = 16;
        while (slots < 2 * keys_.size()) slots *= 2;
        slots_.assign(slots, 0);
        const size_t mask = slots - 1;
        for (size_t i = 0; i < keys_.size(); ++i) {
            size_t slot = std::hash<std::string_view>()(keys_[i]) & mask;
            while (slots_[slot] != 0) slot = (slot + 1) & mask;
            slots_[slot] = static_cast<uint32_t>(i + 1);
        }
    }

    bool contains(std::string_view folded) const {
        if (slots_.empty()) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t slot = std::hash<std::string_view>()(folded) & mask; slots_[slot] != 0;
             slot = (slot + 1) & mask) {
            if (keys_[slots_[slot] - 1] == folded) return true;
        }
        return false;
    }

  private:
    PackedEntries keys_;
    std::vector<uint32_t> slots_;  // an entry's position + 1; 0 for an empty slot
};

FoldedEntries foldedEntriesOf(std::string_view text) {
    FoldedEntries folded;
    forEachListLine(text, [&folded](std::string_view line) { folded.add(line); });
    folded.index();
    return folded;
}

FoldedEntries foldedEntriesOf(const PackedEntries& entries) {
    FoldedEntries folded;
    for (std::string_view entry : entries) folded.add(entry);
    folded.index();
    return folded;
}

struct CachedList {
    FileIdentity identity;
    FoldedEntries folded;
    // Entries of our own last save, folded at the next test only: the show saves both lists at
    // every photo and never tests membership, so folding there would be wasted.
    PackedEntries savedEntries;
    bool foldPending = false;

    void foldSavedEntries() {
        folded = foldedEntriesOf(savedEntries);
        savedEntries.clear();
        foldPending = false;
    }
};

// Keyed by the name as the program passes it; a name that now resolves to another file (another
// working folder) shows up as another identity.
std::unordered_map<std::string, CachedList>& cachedLists() {
    static std::unordered_map<std::string, CachedList> lists;
    return lists;
}

}  // namespace

void rememberSavedList(const std::string& fileName, const PackedEntries& entries) {
    auto& lists = cachedLists();
    auto it = lists.find(fileName);
    // A file never tested needs nothing: its first test reads it.
    if (it == lists.end()) return;
    std::optional<FileIdentity> identity = identityOf(fileName);
    if (!identity) {
        lists.erase(it);
        return;
    }
    CachedList& cached = it->second;
    cached.identity = *identity;
    cached.folded = FoldedEntries();
    cached.savedEntries = entries;
    cached.foldPending = true;
}

bool listFileHolds(const std::string& fileName, const std::string& path) {
    auto& lists = cachedLists();
    // Taken before reading: a change made while we read leaves an older identity behind, which
    // only costs one more read.
    std::optional<FileIdentity> identity = identityOf(fileName);
    auto it = lists.find(fileName);
    if (it == lists.end() || !identity || !(it->second.identity == *identity)) {
        if (it != lists.end()) lists.erase(it);
        const LargeText text = readWholeFileAs<LargeText>(fileName);
        FoldedEntries folded = foldedEntriesOf(text);
        if (!identity) return folded.contains(foldPathCase(path));
        it = lists.emplace(fileName, CachedList{*identity, std::move(folded), {}, false}).first;
    }
    CachedList& cached = it->second;
    if (cached.foldPending) cached.foldSavedEntries();
    return cached.folded.contains(foldPathCase(path));
}

}  // namespace vantoro
