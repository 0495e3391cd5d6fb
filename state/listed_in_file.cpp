#include "state/listed_in_file.h"

#include "state/listed_file_cache.h"

namespace vantoro {

bool IsListedInFile(ListSide side, const std::string& path) {
    // The cache knows a file by the name it was given; made once, not at every test.
    static const std::string unviewedFile = listFileOf(ListSide::Unviewed);
    static const std::string viewedFile = listFileOf(ListSide::Viewed);
    return listFileHolds(side == ListSide::Unviewed ? unviewedFile : viewedFile, path);
}

bool IsListedInFile(int which, const std::string& path) {
    return IsListedInFile(which == 1 ? ListSide::Unviewed : ListSide::Viewed, path);
}

}  // namespace vantoro
