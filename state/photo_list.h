#pragma once
// An ordered list of photo paths mirrored in a list file.
//
// List-file format: 8-bit text, byte for byte, one entry per line. Writing ends every entry with
// CR LF. Reading cuts lines at CR, LF or a zero byte; after a line one CR, then one LF is skipped;
// a zero byte ends the list; the last line counts without a line end; a line end at the very end of
// the file adds no entry.

#include <string>
#include <string_view>
#include <vector>

#include "state/packed_entries.h"

namespace vantoro {

inline constexpr char kUnviewedListFile[] = "Not_Viewed_Photos.txt";
inline constexpr char kViewedListFile[] = "Viewed_Photos.txt";

// The list-file text of some entries, and the entries of a list-file text.
std::string formatListText(const std::vector<std::string>& entries);
std::string formatListText(const PackedEntries& entries);
std::vector<std::string> parseListText(std::string_view text);

class PhotoList {
  public:
    // Replaces the entries by the file's lines. A file that cannot be opened throws EFOpenError
    // (full path and reason) and leaves the entries as they were.
    void loadFromFile(const std::string& fileName);
    // Writes all entries. Throws EFCreateError when the file cannot be created and EWriteError when
    // fewer bytes were written; the old file is then left whole.
    void saveToFile(const std::string& fileName) const;

    void clear() { entries_.clear(); }
    void add(std::string_view path) { entries_.add(path); }
    // Throws EStringListError for an index outside 0..count-1.
    void remove(int index);
    std::string get(int index) const;
    int count() const { return static_cast<int>(entries_.size()); }
    // Index of the first entry equal to path with letter case ignored, or -1.
    int indexOf(std::string_view path) const;

    // The entries, for a list box to copy ("show in a list box").
    const PackedEntries& entries() const { return entries_; }

  private:
    PackedEntries entries_;
};

}  // namespace vantoro
