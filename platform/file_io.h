#pragma once
// Whole-file reading and safe replacement of a file's content.

#include <string>
#include <string_view>

namespace vantoro {

// The whole content of the file. Throws EFOpenError (full path, system reason) when the file cannot
// be opened or read, a folder included.
std::string readWholeFile(const std::string& path);

// Replaces the file's content with bytes, never losing the old file: the new text goes to a
// temporary file in the same folder, is flushed to disk and renamed over the old file, which keeps
// its permissions. A target that exists and may not be written is refused before anything happens;
// a symbolic link is saved through to the file it points to; where the folder forbids the temporary
// file but the file itself is writable, the file is written in place. Throws EFCreateError (full
// path, reason) when the file cannot be created or opened for writing, and EWriteError when fewer
// bytes could be written (disk full); the old file is then left whole.
void saveFileSafely(const std::string& path, std::string_view bytes);

}  // namespace vantoro
