/*
 * Writes through a 1 MiB buffer and tells at the close whether all of it went out.
 */
#include "tools/output_file.h"

namespace vantoro {

namespace {
constexpr size_t kBufferBytes = size_t{1} << 20;
}  // namespace

OutputFile::OutputFile(const std::string& path)
    : buffer_(new char[kBufferBytes]), file_(std::fopen(path.c_str(), "wb")) {
    // setvbuf must come before any other use of the stream.
    if (file_ != nullptr) std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool OutputFile::close() {
    if (file_ == nullptr) return false;
    // ferror also catches a write that failed before this flush.
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    // Keeps the destructor from closing it again.
    file_ = nullptr;
    return written && closed;
}

}  // namespace vantoro
