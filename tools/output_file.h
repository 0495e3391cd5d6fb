#pragma once
// The file photo-fit writes its view into.

#include <cstdio>
#include <memory>
#include <string>

namespace vantoro {

// A file opened for writing, emptied, through a buffer large enough that a full-screen view goes
// out in a few writes: with the C library's own 4 KiB buffer every row of a 1920 x 1080 PPM (5,760
// bytes) is a write of its own, 1,519 system calls that cost more than loading a small photo.
class OutputFile {
  public:
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // nullptr when the file could not be created.
    std::FILE* get() const { return file_; }
    // Writes out what the buffer holds and closes; false when any of the file failed to be written.
    bool close();

  private:
    std::unique_ptr<char[]> buffer_;  // outlives the file, which writes through it
    std::FILE* file_ = nullptr;
};

}  // namespace vantoro
