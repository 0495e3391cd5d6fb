#include "state/settings.h"

#include <unistd.h>

#include <vector>

#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/user_folders.h"

namespace vantoro {

namespace {

constexpr char kSettingsFileName[] = "Options.ini";

std::string executablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string settingsPath() {
    // Built afresh at every access, from where the executable is, never from the working folder.
    std::string folder = executablePath();
    size_t slash = folder.rfind('/');
    folder.erase(slash == std::string::npos ? 0 : slash + 1);
    // An executable in a folder the user may not write (a system-wide install) keeps each user's
    // settings in the user's configuration folder instead, made when first needed.
    if (::access(folder.c_str(), W_OK) != 0) {
        folder = userConfigFolder() + "/vantoro";
        ensureFolders(folder);
        folder += '/';
    }
    return folder + kSettingsFileName;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    return readProfileString(section, key, defaultValue, path_);
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (!writeProfileString(section, key, value, path_)) throw EIniFileException(path_);
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                             int32_t defaultValue) const {
    return readIntegerValue(readString(section, key, "")).value_or(defaultValue);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

bool IniFile::readBool(const std::string& section, const std::string& key,
                       bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

}  // namespace vantoro
