#pragma once
// Keeps the screen awake while it lives, for a show that holds the keyboard and mouse still for
// minutes: the desktop is asked not to idle (the freedesktop screen-saver interface on the session
// bus), and on X11 the server's own screen saver is suspended. A desktop without either is no
// error. Both are given back when the object goes, and by the system when the program dies: the bus
// drops a dead peer's inhibition, the X server a dead client's suspension.

#include <QString>
#include <cstdint>
#include <optional>

namespace vantoro {

class ScreenAwake {
  public:
    ScreenAwake(const QString& application, const QString& reason);
    ~ScreenAwake();
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

  private:
    std::optional<uint32_t> inhibitCookie_;
    bool xSaverSuspended_ = false;
};

}  // namespace vantoro
