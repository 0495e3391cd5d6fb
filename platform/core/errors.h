#pragma once
// Error kinds of the program. Every error carries the exact text the user sees in the error box
// (before the default error handler adds its full stop).

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantoro {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened for reading: "Cannot open file "<full path>". <reason>".
class EFOpenError : public Error {
  public:
    EFOpenError(const std::string& path, int errnoValue);
};

// A file could not be created for writing: "Cannot create file "<full path>". <reason>".
class EFCreateError : public Error {
  public:
    EFCreateError(const std::string& path, int errnoValue);
};

// "Stream write error": fewer bytes written than asked.
class EWriteError : public Error {
  public:
    EWriteError();
};

// "Stream read error": a stream ended before the bytes it had to hold.
class EReadError : public Error {
  public:
    EReadError();
};

// "List index out of bounds (<index>)".
class EStringListError : public Error {
  public:
    explicit EStringListError(long long index);
};

// Conversion failures: "'<text>' is not a valid integer value", "Invalid argument to time encode".
class EConvertError : public Error {
  public:
    using Error::Error;
    static EConvertError notAnInteger(const std::string& text);
    static EConvertError timeEncode();
};

// "Unable to write to <settings path>".
class EIniFileException : public Error {
  public:
    explicit EIniFileException(const std::string& path);
};

// A picture the decoders reject: "Bitmap image is not valid", "Unknown picture file extension
// (.x)", or a message naming the PNG, GIF or TIF/TIFF format.
class EInvalidGraphic : public Error {
  public:
    using Error::Error;
};

// "JPEG error #<message number of the JPEG library>".
class EJPEG : public Error {
  public:
    explicit EJPEG(int messageCode);
    int code() const { return code_; }

  private:
    int code_;
};

// The platform's general error for resources it cannot give: "Can't allocate the DIB handle".
class EOutOfResources : public Error {
  public:
    using Error::Error;
};

// The text the default error handler shows: the message, with a full stop appended when the message
// is not empty and its last byte sorts after "." as an unsigned byte.
std::string errorBoxText(std::string_view message);

// The system's text for an errno value in UTF-8, whatever the encoding of the user's locale,
// without trailing full stops or blanks.
std::string systemReason(int errnoValue);

// A relative name completed against the current working folder; absolute paths are returned as
// they are.
std::string fullPathOf(const std::string& name);

}  // namespace vantoro
