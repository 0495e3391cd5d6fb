#pragma once
// The folder of each entry of a list, found without a font. Measuring a list in a font sums each
// folder once and then each entry's own name (EntryWidth::widest); telling which entries share a
// folder is much of that work, and needs no font, so a list just read can have it done while the
// program still waits for its fonts.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "state/packed_entries.h"

namespace vantoro {

class EntryFolders {
  public:
    // The folder number of an entry whose folder is not numbered: the folders numbered are bounded,
    // and an entry beyond them is measured whole.
    static constexpr uint16_t kNone = 0xFFFF;

    // Numbers the folders of entries. A folder is an entry's bytes up to and with its last '/',
    // none for an entry without one. The folders stay views into the entries, which must not change
    // while this is used.
    explicit EntryFolders(const PackedEntries& entries);

    // The entry at index's folder number, below folderCount(), or kNone.
    uint16_t of(size_t index) const { return ofEntry_[index]; }
    size_t folderCount() const { return folders_.size(); }
    std::string_view folder(uint16_t number) const { return folders_[number]; }

  private:
    std::vector<std::string_view> folders_;
    std::vector<uint16_t> ofEntry_;
};

}  // namespace vantoro
