#pragma once
// The membership cache behind IsListedInFile: per list file, the case-folded set of its entries,
// trusted only while the file's identity (device, inode, size, modification time) is unchanged.

#include <string>
#include <vector>

namespace vantoro {

// Called after a list was saved to fileName: the cache takes these entries as the file's content,
// so the next membership test needs no re-read of what we wrote ourselves.
void rememberSavedList(const std::string& fileName, const std::vector<std::string>& entries);

}  // namespace vantoro
