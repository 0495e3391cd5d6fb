/*
 * Starts a private bus daemon and then one fake screen saver process per requested service, each
 * told the bus address and the X display through its environment. The savers report back only
 * through their record files: a first line "ready" ends the constructor's wait, and the later
 * lines are what calls() returns. Teardown runs the other way, savers before the daemon.
 * Separately, announceSessionBus publishes a bus address on the X server through a window that
 * owns a selection.
 */
#include "tests/desktop/session_bus.h"

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tests/desktop/child_process.h"
#include "tests/desktop/x_session.h"

// Xlib after the toolkit's headers: its macros would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vantoro::desktop {

namespace {

// The word goes to the fake saver as a command-line argument, so it has to stay in step with what
// that program accepts.
const char* answerName(SaverAnswer answer) {
    switch (answer) {
        case SaverAnswer::Grants:
            return "grants";
        case SaverAnswer::Fails:
            return "fails";
        case SaverAnswer::Silent:
            return "silent";
        case SaverAnswer::Slow:
            return "slow";
        case SaverAnswer::Late:
            return "late";
        case SaverAnswer::Dies:
            return "dies";
    }
    return "";
}

const char* serviceName(SaverService service) {
    switch (service) {
        case SaverService::Freedesktop:
            return "freedesktop";
        case SaverService::Mate:
            return "mate";
        case SaverService::Cinnamon:
            return "cinnamon";
        case SaverService::Xfce:
            return "xfce";
        case SaverService::PowerManager:
            return "power";
        case SaverService::Portal:
            return "portal";
    }
    return "";
}

// The machine's id, as the bus library reads it.
std::string machineId() {
    // The first file that yields a non-empty first line wins; a missing or empty one just moves
    // the search on.
    for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (std::getline(in, id) && !id.empty()) return id;
    }
    throw std::runtime_error("no machine id");
}

}  // namespace

SessionBus::SessionBus(std::filesystem::path recordFile, const XSession& session,
                       SaverAnswer answer, std::vector<SaverService> services)
    : record_(std::move(recordFile)) {
    // The daemon has to come first, as each saver's environment carries its address.
    address_ = spawnSessionBus(daemon_);
    for (size_t index = 0; index < services.size(); ++index) {
        savers_.push_back(
            spawn({VANTORO_FAKE_SCREEN_SAVER, record(index).string(), answerName(answer),
                   serviceName(services[index])},
                  {"DBUS_SESSION_BUS_ADDRESS=" + address_, "DISPLAY=" + session.displayName()}));
        // The record is reopened on each poll, so a file that doesn't exist yet counts as not
        // ready. Waiting here brings the savers up one at a time, in the order of services.
        const bool ready = waitUntil([this, index] {
            std::ifstream in(record(index));
            std::string first;
            return std::getline(in, first) && first == "ready";
        });
        if (!ready) throw std::runtime_error("the fake screen saver did not come up");
    }
}

SessionBus::~SessionBus() {
    for (pid_t& saver : savers_) stop(saver);
    stop(daemon_);
}

// With a record file "/tmp/saver", index 0 gives "/tmp/saver" and index 2 gives "/tmp/saver.2".
std::filesystem::path SessionBus::record(size_t index) const {
    if (index == 0) return record_;
    return record_.string() + "." + std::to_string(index);
}

void SessionBus::killDaemon() {
    if (daemon_ <= 0) return;
    kill(daemon_, SIGKILL);
    // Reaps the child so that no zombie stays; the -1 below then makes a second call return at
    // once instead of signalling a pid that may have been reused.
    waitpid(daemon_, nullptr, 0);
    daemon_ = -1;
}

std::vector<std::string> SessionBus::calls(size_t index) const {
    std::vector<std::string> lines;
    std::ifstream in(record(index));
    for (std::string line; std::getline(in, line);) {
        if (line != "ready") lines.push_back(line);
    }
    return lines;
}

void announceSessionBus(XSession& session, const std::string& address) {
    Display* display = session.display();
    const passwd* user = getpwuid(getuid());
    if (user == nullptr) throw std::runtime_error("no user name");
    // dbus-launch's names: the selection is owned by a window holding the address and the pid.
    const std::string selection =
        std::string("_DBUS_SESSION_BUS_SELECTION_") + user->pw_name + "_" + machineId();
    const Window owner =
        XCreateSimpleWindow(display, DefaultRootWindow(display), -20, -20, 10, 10, 0, 0, 0);
    XChangeProperty(display, owner, XInternAtom(display, "_DBUS_SESSION_BUS_ADDRESS", False),
                    XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(address.c_str()),
                    static_cast<int>(address.size()));
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so a pid_t would
    // not do. The pid is this process's own, not the daemon's.
    const long pid = getpid();
    XChangeProperty(display, owner, XInternAtom(display, "_DBUS_SESSION_BUS_PID", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid),
                    1);
    // Taken only after both properties are set, so whoever finds the owner also finds the address.
    XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), owner, CurrentTime);
    XSync(display, False);
}

}  // namespace vantoro::desktop
