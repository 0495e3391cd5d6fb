#pragma once
// A private session bus (dbus-daemon) with fake desktop screen savers on it, each of which writes
// down every call it is sent and keeps the X server's saver off while it holds an inhibition; and
// the X server's record of a session bus, where a program without a bus address finds one when it
// autolaunches its bus.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantoro::desktop {

class XSession;

// How the fake screen saver answers Inhibit (see fake_screen_saver.cpp).
enum class SaverAnswer { Grants, Fails, Silent, Slow, Late, Dies };
// Which desktop service the fake is (see fake_screen_saver.cpp).
enum class SaverService { Freedesktop, Mate, Cinnamon, Xfce, PowerManager, Portal };

class SessionBus {
  public:
    // The first service's record goes to recordFile, each further one's beside it; the X server
    // whose saver they keep off is the session's.
    SessionBus(std::filesystem::path recordFile, const XSession& session,
               SaverAnswer answer = SaverAnswer::Grants,
               std::vector<SaverService> services = {SaverService::Freedesktop});
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }
    // What the first service was sent, one call a line ("Inhibit <cookie> <program> <reason>",
    // "UnInhibit <cookie>"), without its "ready"; and what the service at index was sent.
    std::vector<std::string> calls() const { return calls(0); }
    std::vector<std::string> calls(size_t index) const;

    // Kills the bus daemon, as when the desktop's bus dies: its clients are cut off.
    void killDaemon();

  private:
    std::filesystem::path record(size_t index) const;

    std::filesystem::path record_;
    std::string address_;
    pid_t daemon_ = -1;
    std::vector<pid_t> savers_;
};

// Records on the X server, as dbus-launch does for the bus it started, that the session bus of
// this display is at the address: a program on the server without DBUS_SESSION_BUS_ADDRESS
// autolaunches its bus through dbus-launch, which hands it this address. The record lasts as long
// as the session's own connection.
void announceSessionBus(XSession& session, const std::string& address);

}  // namespace vantoro::desktop
