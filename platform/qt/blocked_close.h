#pragma once
// A close request to a window that a modal dialog blocks: the window manager's WM_DELETE_WINDOW
// that a task bar's close or the close button on the window's frame sends while one of the
// program's dialogs waits for an answer. Qt drops such a request before any handler sees it, so the
// program would run on once the dialog was answered, until a second request. This filter sees the
// request as it comes from the X server and calls a handler on the event loop instead.
//
// Only on X11 (where a Wayland desktop runs the program too, through Xwayland); elsewhere it sees
// nothing and changes nothing.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vantoro {

class BlockedCloseRequests : public QObject, public QAbstractNativeEventFilter {
  public:
    // From now on, a close request to window that comes while a modal dialog is open calls
    // onRequest on the event loop (the request itself goes no further). A request while no dialog
    // is open is left to the window's own close. Needs a QApplication.
    BlockedCloseRequests(QWidget& window, std::function<void()> onRequest);
    ~BlockedCloseRequests() override;
    BlockedCloseRequests(const BlockedCloseRequests&) = delete;
    BlockedCloseRequests& operator=(const BlockedCloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    QPointer<QWidget> window_;
    std::function<void()> onRequest_;
    // The X atoms of the request; 0 when there is no X display.
    unsigned long protocolsAtom_ = 0;
    unsigned long deleteWindowAtom_ = 0;
};

}  // namespace vantoro
