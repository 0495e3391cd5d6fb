#include "state/settings.h"

#include <string>

#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/system_text.h"
#include "platform/text.h"

namespace vantoro {

namespace {

constexpr char kSettingsFileName[] = "Options.ini";

std::string executablePath() {
    return linkTarget("/proc/self/exe").value_or(std::string());
}

}  // namespace

std::string settingsPath() {
    // Built afresh at every access, from where the executable is, never from the working folder.
    std::string path = executablePath();
    size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    return path + kSettingsFileName;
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
