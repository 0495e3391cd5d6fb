#pragma once
// The settings: the file "Options.ini" and its five settings in section "Nastroyki", each read and
// written by its name with the type and default it has here. Every access reads or writes the file
// afresh; nothing stays open between accesses.

#include <cstdint>
#include <string>

#include "state/list_side.h"

namespace vantoro {

inline constexpr char kSettingsSection[] = "Nastroyki";

// A setting: its key in the section, its type, and the value a read gives when the file, the
// section or the key is missing or the stored text does not convert.
template <typename Value>
struct Setting {
    const char* key;
    Value defaultValue;
};

// The five settings.
inline constexpr Setting<int32_t> kDelaySetting{"Zaderjka", 0};  // seconds a photo stays on screen
inline constexpr Setting<int32_t> kTopSetting{"Top", 0};         // the window's place on screen
inline constexpr Setting<int32_t> kLeftSetting{"Left", 0};
inline constexpr Setting<bool> kUnviewedShownSetting{"Not_Viewed_Photos_Enable", false};
inline constexpr Setting<bool> kViewedShownSetting{"Viewed_Photos_Enable", false};

// Whether a side's list is shown in its box.
inline const Setting<bool>& listShownSetting(ListSide side) {
    return side == ListSide::Unviewed ? kUnviewedShownSetting : kViewedShownSetting;
}

// Where the settings file is: the one place that decides it.
// "Options.ini" in the folder of the running executable; in $XDG_CONFIG_HOME/vantoro (by default
// ~/.config/vantoro) when the executable is installed under /usr or the user may not write its
// folder.
std::string settingsPath();

// The settings in one file.
class Settings {
  public:
    explicit Settings(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // An integer is read leniently (decimal, "0x"/"$" hexadecimal, 32 bits); an option is an
    // integer other than 0.
    int32_t read(const Setting<int32_t>& setting) const;
    bool read(const Setting<bool>& setting) const;

    // Each write throws EIniFileException "Unable to write to <path>" when it is refused.
    void write(const Setting<int32_t>& setting, int32_t value);
    void write(const Setting<bool>& setting, bool value);
    // Stores the text as it stands, as the delay box's text is stored as typed; a read gives it
    // back by the setting's type.
    template <typename Value>
    void writeText(const Setting<Value>& setting, const std::string& text) {
        writeText(setting.key, text);
    }

  private:
    void writeText(const char* key, const std::string& text);

    std::string path_;
};

}  // namespace vantoro
