#pragma once
// A close request to a window that a modal dialog blocks: the window manager's WM_DELETE_WINDOW
// that a task bar's close or the close button on the window's frame sends while one of the
// program's dialogs waits for an answer. Qt drops such a request before any handler sees it, so the
// program would run on once the dialog was answered, until a second request. This filter takes
// every close request to the window as it comes from the X server, and on the event loop closes
// the window as Qt would, or, while a dialog waits, calls a handler instead.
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
    // From now on, a close request to window is taken on the event loop: while a modal dialog is
    // open it calls onRequest, otherwise it closes the window (QWidget::close). Needs a
    // QApplication; on a display other than X11 it does nothing.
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
