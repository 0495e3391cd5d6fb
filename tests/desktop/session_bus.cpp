#include "tests/desktop/session_bus.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tests/desktop/child_process.h"
#include "tests/desktop/x_session.h"

namespace vantoro::desktop {

SessionBus::SessionBus(std::filesystem::path recordFile) : record_(std::move(recordFile)) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    daemon_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--print-address=" + std::to_string(pipeFds[1])},
                    {}, pipeFds[1]);
    close(pipeFds[1]);
    address_ = readLine(pipeFds[0]);
    close(pipeFds[0]);
    if (address_.empty()) throw std::runtime_error("dbus-daemon did not start");
    saver_ = spawn({VANTORO_FAKE_SCREEN_SAVER, record_.string()},
                   {"DBUS_SESSION_BUS_ADDRESS=" + address_});
    const bool ready = waitUntil([this] {
        std::ifstream in(record_);
        std::string first;
        return std::getline(in, first) && first == "ready";
    });
    if (!ready) throw std::runtime_error("the fake screen saver did not come up");
}

SessionBus::~SessionBus() {
    stop(saver_);
    stop(daemon_);
}

std::vector<std::string> SessionBus::calls() const {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) {
        if (line != "ready") lines.push_back(line);
    }
    return lines;
}

}  // namespace vantoro::desktop
