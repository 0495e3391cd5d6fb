#pragma once
// The membership cache behind IsListedInFile: per list file, its entries case-folded, trusted only
// while the file's identity (device, inode, size, modification time) is unchanged.

#include <string>

#include "state/packed_entries.h"

namespace vantoro {

// True when the list file fileName holds path, letter case ignored. Reads the file only when it is
// not the one last read or saved. Throws EFOpenError when the file cannot be opened.
bool listFileHolds(const std::string& fileName, const std::string& path);

// Called after a list was saved to fileName: the cache takes these entries as the file's content,
// so the next membership test needs no re-read of what we wrote ourselves.
void rememberSavedList(const std::string& fileName, const PackedEntries& entries);

}  // namespace vantoro
