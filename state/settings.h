#pragma once
// The settings file "Options.ini" beside the executable, section "Nastroyki". Every access makes a
// fresh IniFile for the path; nothing stays open between accesses.

#include <cstdint>
#include <string>

namespace vantoro {

inline constexpr char kSettingsSection[] = "Nastroyki";
inline constexpr char kDelayKey[] = "Zaderjka";
inline constexpr char kTopKey[] = "Top";
inline constexpr char kLeftKey[] = "Left";
inline constexpr char kUnviewedEnabledKey[] = "Not_Viewed_Photos_Enable";
inline constexpr char kViewedEnabledKey[] = "Viewed_Photos_Enable";

// "Options.ini" in the folder of the running executable; in $XDG_CONFIG_HOME/vantoro (by default
// ~/.config/vantoro) when the user may not write the executable's folder.
std::string settingsPath();

// One settings object over one INI file path.
class IniFile {
  public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Throws EIniFileException "Unable to write to <path>" when the write is refused.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    // The lenient read-integer: a value that does not convert gives the default.
    int32_t readInteger(const std::string& section, const std::string& key,
                        int32_t defaultValue) const;
    void writeInteger(const std::string& section, const std::string& key, int32_t value);
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;
    void writeBool(const std::string& section, const std::string& key, bool value);

  private:
    std::string path_;
};

}  // namespace vantoro
