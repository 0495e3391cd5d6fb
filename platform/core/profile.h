#pragma once
// The INI profile-string service. Reads what such a service writes: section and key names without
// regard to letter case, blanks around names and values trimmed, a value in matching single or
// double quotes unquoted, ";" comment lines, CR LF / LF / CR line ends. A write changes one key and
// leaves every other byte of the file as it was, creating file, section and key as needed. Writes
// replace the file atomically (temporary file in the same folder, flushed, renamed over the old
// one).

#include <string>

namespace vantoro {

// The value of key in section, or defaultValue when the file, section or key does not exist. A
// value longer than 2047 characters comes back cut to 2047.
std::string readProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, const std::string& path);

// Writes the value; false when the file cannot be written (read-only file, folder not writable...).
bool writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path);

}  // namespace vantoro
