#include "app/entry_folders.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vantoro {

namespace {

// Folder numbers by the folders' bytes, for a bounded number of folders: an open table of numbers
// into the folders met, whose bytes stay in the entries. It grows with the folders met, so a list
// of few folders touches little memory.
class FolderNumbers {
  public:
    explicit FolderNumbers(std::vector<std::string_view>& folders) : folders_(folders) {}

    // The number of folder, which is numbered if there is still room; kNone when it is not.
    uint16_t of(std::string_view folder) {
        size_t slot = hash(folder) & mask();
        for (; slots_[slot] != EntryFolders::kNone; slot = (slot + 1) & mask()) {
            if (folders_[slots_[slot]] == folder) return slots_[slot];
        }
        if (2 * (folders_.size() + 1) > slots_.size()) {
            if (slots_.size() == kMostSlots) return EntryFolders::kNone;
            grow();
            slot = hash(folder) & mask();
            while (slots_[slot] != EntryFolders::kNone) slot = (slot + 1) & mask();
        }
        slots_[slot] = static_cast<uint16_t>(folders_.size());
        folders_.push_back(folder);
        return slots_[slot];
    }

  private:
    // At most half of the slots are taken, so numbers stay below kNone.
    static constexpr size_t kMostSlots = size_t{1} << 16;

    size_t mask() const { return slots_.size() - 1; }

    void grow() {
        slots_.assign(2 * slots_.size(), EntryFolders::kNone);
        for (size_t number = 0; number < folders_.size(); ++number) {
            size_t slot = hash(folders_[number]) & mask();
            while (slots_[slot] != EntryFolders::kNone) slot = (slot + 1) & mask();
            slots_[slot] = static_cast<uint16_t>(number);
        }
    }

    // From the length and the last sixteen bytes, where the folders of one collection differ: a
    // folder is hashed in a few instructions, and folders alike there only cost a longer probe.
    static size_t hash(std::string_view bytes) {
        uint64_t tail[2] = {0, 0};
        const size_t taken = std::min(bytes.size(), sizeof tail);
        std::memcpy(tail, bytes.data() + bytes.size() - taken, taken);
        const auto mix = [](uint64_t h) {
            h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDu;
            h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53u;
            return h ^ (h >> 33);
        };
        return static_cast<size_t>(mix(mix(bytes.size() ^ tail[0]) ^ tail[1]));
    }

    std::vector<std::string_view>& folders_;
    std::vector<uint16_t> slots_ = std::vector<uint16_t>(64, EntryFolders::kNone);
};

}  // namespace

EntryFolders::EntryFolders(const PackedEntries& entries) {
    ofEntry_.resize(entries.size());
    FolderNumbers numbers(folders_);
    // A list holds many photos of each folder, often one after another.
    std::string_view last;
    uint16_t lastNumber = kNone;
    for (size_t n = 0; n < entries.size(); ++n) {
        const std::string_view entry = entries[n];
        // memrchr runs a word at a time; '/' is never part of a longer UTF-8 sequence, so the cut
        // falls between characters.
        const auto* slash = static_cast<const char*>(::memrchr(entry.data(), '/', entry.size()));
        const std::string_view folder =
            entry.substr(0, slash == nullptr ? 0 : static_cast<size_t>(slash - entry.data()) + 1);
        if (folder != last || n == 0) {
            last = folder;
            lastNumber = numbers.of(folder);
        }
        ofEntry_[n] = lastNumber;
    }
}

}  // namespace vantoro
