#include "platform/qt/blocked_close.h"

#include <QApplication>
#include <QGuiApplication>
#include <utility>

// Xlib and xcb after the toolkit's headers: Xlib's macros (Status, Bool, None) would break them.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace vantoro {

BlockedCloseRequests::BlockedCloseRequests(QWidget& window, std::function<void()> onRequest)
    : window_(&window), onRequest_(std::move(onRequest)) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return;
    protocolsAtom_ = XInternAtom(display, "WM_PROTOCOLS", False);
    deleteWindowAtom_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseRequests::~BlockedCloseRequests() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool BlockedCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (protocolsAtom_ == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != protocolsAtom_ ||
        request->data.data32[0] != deleteWindowAtom_) {
        return false;
    }
    if (window_.isNull() || request->window != window_->internalWinId()) return false;
    // Whether a dialog blocks the window is decided when the request's turn comes, not now: an
    // event that came before it (a key that opens a question, say) may open a dialog meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QApplication::activeModalWidget() != nullptr) {
                onRequest_();
            } else if (!window_.isNull()) {
                window_->close();
            }
        },
        Qt::QueuedConnection);
    return true;
}

}  // namespace vantoro
