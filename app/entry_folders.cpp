#include "app/entry_folders.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vantoro {

namespace {

// A folder's hash, from its length and its last sixteen bytes, where the folders of one collection
// differ: a few instructions, and folders alike there only cost a longer probe. Tables take their
// slots from its top bits.
uint64_t hashOf(std::string_view folder) {
    uint64_t tail[2] = {0, 0};
    const size_t taken = std::min(folder.size(), sizeof tail);
    std::memcpy(reinterpret_cast<char*>(tail) + sizeof tail - taken,
                folder.data() + folder.size() - taken, taken);
    return ((tail[0] ^ folder.size()) * 0x9E3779B97F4A7C15u) ^ (tail[1] * 0xC2B2AE3D27D4EB4Fu);
}

// Folder numbers by the folders' bytes, for a bounded number of folders: an open table of numbers
// into the folders met, whose bytes stay in the entries. It grows with the folders met, so a list
// of few folders touches little memory.
class FolderNumbers {
  public:
    explicit FolderNumbers(std::vector<std::string_view>& folders) : folders_(folders) {}

    // The number of folder, whose hash is hash; numbered now if it is new and there is still
    // room, kNone when there is none.
    uint16_t of(std::string_view folder, uint64_t hash) {
        size_t slot = slotOf(hash);
        for (; slots_[slot] != EntryFolders::kNone; slot = (slot + 1) & mask()) {
            const uint16_t number = slots_[slot];
            if (hashes_[number] == hash && folders_[number] == folder) return number;
        }
        if (2 * (folders_.size() + 1) > slots_.size()) {
            if (slots_.size() == kMostSlots) return EntryFolders::kNone;
            grow();
            slot = slotOf(hash);
            while (slots_[slot] != EntryFolders::kNone) slot = (slot + 1) & mask();
        }
        const auto number = static_cast<uint16_t>(folders_.size());
        slots_[slot] = number;
        folders_.push_back(folder);
        hashes_.push_back(hash);
        return number;
    }

  private:
    // At most half of the slots are taken, so numbers stay below kNone.
    static constexpr size_t kMostSlots = size_t{1} << 16;

    size_t mask() const { return slots_.size() - 1; }
    size_t slotOf(uint64_t hash) const { return static_cast<size_t>(hash >> shift_); }

    void grow() {
        slots_.assign(2 * slots_.size(), EntryFolders::kNone);
        --shift_;
        for (size_t number = 0; number < folders_.size(); ++number) {
            size_t slot = slotOf(hashes_[number]);
            while (slots_[slot] != EntryFolders::kNone) slot = (slot + 1) & mask();
            slots_[slot] = static_cast<uint16_t>(number);
        }
    }

    std::vector<std::string_view>& folders_;
    std::vector<uint64_t> hashes_;  // by folder number
    std::vector<uint16_t> slots_ = std::vector<uint16_t>(64, EntryFolders::kNone);
    int shift_ = 64 - 6;  // the hash's top bits number the slots
};

}  // namespace

EntryFolders::EntryFolders(const PackedEntries& entries) {
    ofEntry_.resize(entries.size());
    FolderNumbers numbers(folders_);
    // A list holds many photos of each folder, often one after another.
    uint64_t lastHash = 0;
    uint16_t lastNumber = kNone;
    for (size_t n = 0; n < entries.size(); ++n) {
        const std::string_view entry = entries[n];
        // memrchr runs a word at a time; '/' is never part of a longer UTF-8 sequence, so the cut
        // falls between characters.
        const auto* slash = static_cast<const char*>(::memrchr(entry.data(), '/', entry.size()));
        const std::string_view folder =
            entry.substr(0, slash == nullptr ? 0 : static_cast<size_t>(slash - entry.data()) + 1);
        const uint64_t hash = hashOf(folder);
        if (n == 0 || hash != lastHash || lastNumber == kNone || folders_[lastNumber] != folder) {
            lastHash = hash;
            lastNumber = numbers.of(folder, hash);
        }
        ofEntry_[n] = lastNumber;
    }
}

}  // namespace vantoro
