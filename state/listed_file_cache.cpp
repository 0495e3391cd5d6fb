#include "state/listed_file_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_io.h"
#include "platform/text.h"
#include "state/list_lines.h"
#include "state/photo_list.h"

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

struct CachedList {
    FileIdentity identity;
    std::unordered_set<std::string> folded;
    // Entries of our own last save, folded at the next test only: the show saves both lists at
    // every photo and never tests membership, so folding there would be wasted.
    std::vector<std::string> savedEntries;
    bool foldPending = false;

    void foldSavedEntries() {
        folded.clear();
        folded.reserve(savedEntries.size());
        for (const std::string& entry : savedEntries) folded.insert(foldPathCase(entry));
        savedEntries.clear();
        savedEntries.shrink_to_fit();
        foldPending = false;
    }
};

// Keyed by the name as the program passes it; a name that now resolves to another file (another
// working folder) shows up as another identity.
std::unordered_map<std::string, CachedList>& cachedLists() {
    static std::unordered_map<std::string, CachedList> lists;
    return lists;
}

std::unordered_set<std::string> foldedEntriesOf(std::string_view text) {
    std::unordered_set<std::string> folded;
    folded.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    forEachListLine(text, [&folded](std::string_view line) { folded.insert(foldPathCase(line)); });
    return folded;
}

}  // namespace

void rememberSavedList(const std::string& fileName, const std::vector<std::string>& entries) {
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
    cached.folded.clear();
    cached.savedEntries = entries;
    cached.foldPending = true;
}

bool IsListedInFile(int which, const std::string& path) {
    static const std::string unviewedFile = kUnviewedListFile;
    static const std::string viewedFile = kViewedListFile;
    const std::string& fileName = which == 1 ? unviewedFile : viewedFile;
    auto& lists = cachedLists();
    // Taken before reading: a change made while we read leaves an older identity behind, which
    // only costs one more read.
    std::optional<FileIdentity> identity = identityOf(fileName);
    auto it = lists.find(fileName);
    if (it == lists.end() || !identity || !(it->second.identity == *identity)) {
        if (it != lists.end()) lists.erase(it);
        std::string text = readWholeFile(fileName);
        std::unordered_set<std::string> folded = foldedEntriesOf(text);
        if (!identity) return folded.count(foldPathCase(path)) != 0;
        it = lists.emplace(fileName, CachedList{*identity, std::move(folded), {}, false}).first;
    }
    CachedList& cached = it->second;
    if (cached.foldPending) cached.foldSavedEntries();
    return cached.folded.count(foldPathCase(path)) != 0;
}

}  // namespace vantoro
