#pragma once
// Keeps the screen awake while it lives, for a show that holds the keyboard and mouse still for
// minutes: on X11 the server's own screen saver is suspended, and the desktop is asked not to idle
// (the freedesktop screen-saver interface on the session bus). A desktop without either is no
// error. Both are given back when the object goes, and by the system when the program dies: the X
// server drops a dead client's suspension, the bus a dead peer's inhibition.
//
// The X server's saver never waits for the bus: the bus may be missing, dying or slow to answer.
// Nothing here waits for a bus reply; an inhibition granted after the object went is given back
// when it comes.

#include <QString>
#include <memory>

namespace vantoro {

class DesktopInhibition;

class ScreenAwake {
  public:
    ScreenAwake(const QString& application, const QString& reason);
    ~ScreenAwake();
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

  private:
    bool xSaverSuspended_ = false;
    std::shared_ptr<DesktopInhibition> inhibition_;
};

}  // namespace vantoro
