#pragma once
// Whole-file reading and safe replacement of a file's content.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantoro {

// The whole content of the file. Throws EFOpenError (full path, system reason) when the file cannot
// be opened or read, a folder included.
std::string readWholeFile(const std::string& path);

// Which files a read takes.
enum class FileKinds {
    Any,          // pipes and devices too, read to their end
    RegularOnly,  // regular files alone: a pipe or a device could wait or run for ever
};

// A file open for reading to its end.
class FileReader {
  public:
    // Throws EFOpenError (full path, system reason) when the file cannot be opened, for a folder,
    // and with FileKinds::RegularOnly for anything but a regular file, whose open then never waits.
    explicit FileReader(const std::string& path, FileKinds kinds = FileKinds::Any);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // Reads until count bytes are in or the file ends; returns how many came. Throws EFOpenError
    // when a read fails.
    size_t read(char* out, size_t count);
    // Reads up to count bytes at offset, leaving where read goes on from as it was; returns how
    // many came (fewer at the file's end). Throws EFOpenError when a read fails.
    size_t readAt(uint64_t offset, char* out, size_t count);

    // Reads the rest of the file into a text that starts with `head` (what read gave so far):
    // room(n) makes the text n bytes long, keeping the bytes already in it, and gives its start.
    // Returns the length of head and rest; the text is then to be cut to it. The size the file had
    // when opened is only a hint: a file that grows meanwhile is read to its end.
    size_t readRestInto(std::string_view head, const std::function<char*(size_t)>& room);

  private:
    std::string path_;
    int fd_ = -1;
    size_t sizeHint_ = 0;
};

// What readWholeFileAs does with any text, by room as FileReader::readRestInto has it. Returns the
// bytes read; the text is then cut to them.
size_t readWholeFileInto(const std::string& path, const std::function<char*(size_t)>& room);

// The same as readWholeFile into a text of the caller's kind (a LargeText for a list file).
template <typename Text>
Text readWholeFileAs(const std::string& path) {
    Text text;
    const size_t bytes = readWholeFileInto(path, [&text](size_t size) {
        text.resize(size);
        return text.data();
    });
    text.resize(bytes);
    return text;
}

// Replaces the file's content with bytes, never losing the old file: the new text goes to a
// temporary file in the same folder, is flushed to disk and renamed over the old file, which keeps
// its permissions. A target that exists and may not be written is refused before anything happens;
// a symbolic link is saved through to the file it points to; where the folder forbids the temporary
// file but the file itself is writable, the file is written in place. Throws EFCreateError (full
// path, reason) when the file cannot be created or opened for writing, and EWriteError when fewer
// bytes could be written (disk full); the old file is then left whole.
void saveFileSafely(const std::string& path, std::string_view bytes);

// Whether `name` is a temporary file's name that saveFileSafely gives when it saves a file named
// `fileName` (a name, no folder). A save that is killed before its rename leaves that file behind.
bool isTemporaryNameOf(std::string_view name, std::string_view fileName);
// Removes from the folder the regular files whose names are temporary names of the named files:
// what killed saves of them left behind. Only for a process that owns the folder, since another
// one's save in progress would lose its file. Failures are ignored: a file that stays does no harm.
void removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& names);

// True when the entry named `name` in the folder open as dirFd is a folder, or a link that leads to
// one; a broken link is not. The entry's own type decides where the file system gives it, so most
// entries cost no system call.
bool isFolderEntry(int dirFd, const char* name, unsigned char entryType);

}  // namespace vantoro
