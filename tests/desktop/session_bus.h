#pragma once
// A private session bus (dbus-daemon) with a fake desktop screen saver on it, which writes down
// every Inhibit and UnInhibit it is sent.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantoro::desktop {

class SessionBus {
  public:
    // The screen saver's record goes to recordFile.
    explicit SessionBus(std::filesystem::path recordFile);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }
    // What the screen saver was sent, one call a line ("Inhibit <cookie> <program> <reason>",
    // "UnInhibit <cookie>"), without its "ready".
    std::vector<std::string> calls() const;

  private:
    std::filesystem::path record_;
    std::string address_;
    pid_t daemon_ = -1;
    pid_t saver_ = -1;
};

}  // namespace vantoro::desktop
