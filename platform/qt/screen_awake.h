#pragma once
// Keeps the screen awake while it lives, for a show that holds the keyboard and mouse still for
// minutes. On X11 the server's own screen saver is suspended, and the server's idle time is reset
// every few seconds for the screen lockers that watch it rather than the saver. The desktop is
// asked not to idle over the session bus (see desktop_inhibition.h). A desktop without any of
// these is no error. All is given back when the object goes, and by the system when the program
// dies: the X server drops a dead client's suspension, the bus a dead peer's inhibition, and the
// idle time grows again by itself.
//
// Nothing here waits for the bus: it may be missing, dying or slow to answer.

#include <QString>
#include <QTimer>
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
    // Resets the X server's idle time and pokes a desktop that wants activity, while the show
    // waits.
    QTimer stillHere_;
};

}  // namespace vantoro
