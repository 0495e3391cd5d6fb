#include "state/settings.h"

#include <unistd.h>

#include <string>

#include "platform/core/errors.h"
#include "platform/core/profile.h"
#include "platform/core/system_text.h"
#include "platform/core/text.h"
#include "platform/core/user_folders.h"

namespace vantoro {

namespace {

constexpr char kSettingsFileName[] = "Options.ini";

std::string executablePath() {
    return linkTarget("/proc/self/exe").value_or(std::string());
}

}  // namespace

std::string settingsPath() {
    // Built afresh at every access, from where the executable is, never from the working folder.
    std::string folder = executablePath();
    size_t slash = folder.rfind('/');
    folder.erase(slash == std::string::npos ? 0 : slash + 1);
    // An executable installed under /usr, or in a folder the user may not write, keeps each user's
    // settings in the user's configuration folder instead, made when first needed: nothing is
    // written into the system's folders at run time, even by root.
    if (folder.starts_with("/usr/") || ::access(folder.c_str(), W_OK) != 0) {
        folder = userConfigFolder() + "/vantoro";
        ensureFolders(folder);
        folder += '/';
    }
    return folder + kSettingsFileName;
}

int32_t Settings::read(const Setting<int32_t>& setting) const {
    const std::string stored = readProfileString(kSettingsSection, setting.key, "", path_);
    return readIntegerValue(stored).value_or(setting.defaultValue);
}

bool Settings::read(const Setting<bool>& setting) const {
    return read(Setting<int32_t>{setting.key, setting.defaultValue ? 1 : 0}) != 0;
}

void Settings::write(const Setting<int32_t>& setting, int32_t value) {
    writeText(setting.key, std::to_string(value));
}

void Settings::write(const Setting<bool>& setting, bool value) {
    writeText(setting.key, value ? "1" : "0");
}

void Settings::writeText(const char* key, const std::string& text) {
    if (!writeProfileString(kSettingsSection, key, text, path_)) throw EIniFileException(path_);
}

}  // namespace vantoro
