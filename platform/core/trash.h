#pragma once
// The recycle bin: the freedesktop trash, on byte paths. A file keeps its name's bytes exactly,
// whatever their encoding, and every step ends, whatever the file system answers.

#include <string>

namespace vantoro {

// The reason given when the file's disk has no trash folder the user may use.
inline constexpr char kNoTrashOnDiskReason[] =
    "на этом диске нет корзины, которой вы можете пользоваться";
// The reason given when the file's disk is mounted read-only.
inline constexpr char kReadOnlyDiskReason[] = "этот диск открыт только для чтения";

// Moves one file to the trash: the home trash ($XDG_DATA_HOME/Trash) for a file on the home
// trash's disk, else the trash at the top of the file's own disk. On failure returns false and puts
// the reason into *reason: the system's description, or one of the two reasons above.
bool moveFileToTrash(const std::string& path, std::string* reason);

// The trash info file's form of a path: every byte percent-encoded except the unreserved
// characters of addresses and "/".
std::string trashInfoEscaped(const std::string& path);

}  // namespace vantoro
