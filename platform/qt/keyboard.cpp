#include "platform/qt/keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace vantoro {

namespace {

// The watched keys and the toolkit's key of each.
constexpr std::pair<int, VirtualKey> kWatchedKeys[] = {
    {Qt::Key_Pause, VirtualKey::Pause},   {Qt::Key_Escape, VirtualKey::Escape},
    {Qt::Key_Left, VirtualKey::Left},     {Qt::Key_Right, VirtualKey::Right},
    {Qt::Key_Delete, VirtualKey::Delete},
};

}  // namespace

std::optional<VirtualKey> watchedKeyOf(int qtKey) {
    for (const auto& [watched, key] : kWatchedKeys) {
        if (watched == qtKey) return key;
    }
    return std::nullopt;
}

ApplicationKeyboard& ApplicationKeyboard::instance() {
    // Owned by the application so that it goes with it; a later QApplication (tests make several in
    // turn) gets a fresh one.
    static QPointer<ApplicationKeyboard> keyboard;
    if (keyboard.isNull()) {
        keyboard = new ApplicationKeyboard();
        keyboard->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(keyboard.data());
    }
    return *keyboard;
}

ApplicationKeyboard::ApplicationKeyboard() {
    for (const auto& [qtKey, key] : kWatchedKeys) marks_[key] = {};
}

// One key press travels through several receivers: the top-level QWindow, then the focus widget,
// then (while nobody accepts it) each parent. The filter sees it at every stop, and a handler on
// the way may query the key or even run a nested event loop. Counting the press again at a later
// stop would set a pressed-since mark that a query had already used up, so only the first stop
// counts.
bool ApplicationKeyboard::isLaterStopOfLastPress(const QEvent* event, QObject* receiver) const {
    const PressInDelivery& press = lastPress_;
    if (press.event != event || press.receiver.isNull()) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr) return false;
    if (press.receiverWasWindow) {
        // The window hands the event to its focus widget.
        QWidget* top = widget->window();
        return top != nullptr && top->windowHandle() == press.receiver.data();
    }
    auto* previous = qobject_cast<QWidget*>(press.receiver.data());
    return previous != nullptr && widget != previous && widget->isAncestorOf(previous);
}

// The one place that uses up a pressed-since mark.
bool ApplicationKeyboard::isKeyReported(VirtualKey key) {
    const auto found = marks_.find(key);
    if (found == marks_.end()) return false;
    KeyMarks& marks = found->second;
    bool reported = marks.down || marks.pressedSinceQuery;
    marks.pressedSinceQuery = false;
    return reported;
}

bool ApplicationKeyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const std::optional<VirtualKey> key = watchedKeyOf(keyEvent->key());
            if (!key) break;
            if (isLaterStopOfLastPress(event, watched)) {
                lastPress_.receiver = watched;
                lastPress_.receiverWasWindow = false;
                break;
            }
            lastPress_.event = event;
            lastPress_.receiver = watched;
            lastPress_.receiverWasWindow = qobject_cast<QWindow*>(watched) != nullptr;
            KeyMarks& marks = marks_[*key];
            // Autorepeat while the key is held is not a new press; it only matters when the first
            // press went unseen (made while another program had the focus).
            if (!keyEvent->isAutoRepeat() || !marks.down) marks.pressedSinceQuery = true;
            marks.down = true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const std::optional<VirtualKey> key = watchedKeyOf(keyEvent->key());
            // An autorepeat release comes while the key is still held.
            if (key && !keyEvent->isAutoRepeat()) marks_[*key].down = false;
            break;
        }
        case QEvent::ApplicationDeactivate:
            for (auto& [key, marks] : marks_) marks.down = false;
            break;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
                Qt::ApplicationActive) {
                for (auto& [key, marks] : marks_) marks.down = false;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace vantoro
