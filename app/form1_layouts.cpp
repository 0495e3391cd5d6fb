// The main window's two arrangements (normal and full screen), the full view by double-click with
// its Escape, the list boxes' horizontal extent, and where the focus goes.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include "app/form1.h"
#include "app/list_box.h"
#include "app/program_look.h"
#include "platform/qt/keyboard.h"
#include "view/qt/photo_view.h"

namespace vantoro {

namespace {

constexpr QRect kPanelGeometry = form1ControlRow("Panel1")->geometry;
constexpr QRect kPhotoGeometry = form1ControlRow("My_Fotka")->geometry;

// The monitor with the largest part of the rectangle; the primary one when none holds any.
QScreen* monitorHoldingMost(const QRect& window) {
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen* monitor : QGuiApplication::screens()) {
        const QRect shared = monitor->geometry().intersected(window);
        const qint64 area = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            bestArea = area;
            best = monitor;
        }
    }
    return best;
}

}  // namespace

void TForm1::EnterFullScreenLayout() {
    MyStart->setFocus();
    hideControl(MyStart);
    savePosition();
    for (const ControlRole& role : controlRoles()) {
        if (role.fullScreen != FullViewHide::Never) hideControl(role.control);
    }
    applyFullScreenStyle();
}

void TForm1::My_FotkaDblClick() {
    // The full-screen arrangement already stands (a show, or the full view): nothing to enter, and
    // the position saved for the way back must stay as it is.
    if (MyStart->isHidden()) return;
    MyStart->setFocus();
    const auto roles = controlRoles();
    for (const ControlRole& role : roles) {
        if (role.fullScreen == FullViewHide::First) hideControl(role.control);
    }
    savePosition();
    applyFullScreenStyle();
    for (const ControlRole& role : roles) {
        if (role.fullScreen == FullViewHide::Last) hideControl(role.control);
    }
    state_.FullViewMode = true;
}

void TForm1::savePosition() {
    state_.SavedTop = y();
    state_.SavedLeft = x();
    clientOffset_ = geometry().topLeft() - frameGeometry().topLeft();
}

void TForm1::applyFullScreenStyle() {
    const bool visible = isVisible();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The full screen is the monitor that holds most of the window. Without a window manager
    // nobody acts on the full-screen state, so the window covers that monitor itself first (a
    // geometry set afterwards would end the state); with one, this also tells it which monitor.
    if (QScreen* monitor = monitorHoldingMost(frameGeometry())) setGeometry(monitor->geometry());
    // A full-screen window has no frame: the window manager drops it, and brings it back with the
    // normal state, without the window being made anew.
    if (visible) {
        showFullScreen();
    } else {
        setWindowState(Qt::WindowFullScreen);
    }
    setWindowColor(true);

    fullScreen_ = true;
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    surface_->setMinimumSize(0, 0);
    surface_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    scroller_->setWidgetResizable(true);

    setBackground(Panel1, Qt::black);
    Panel1->setFrameShape(QFrame::NoFrame);
    My_Fotka->setViewColour(PhotoView::ViewColour::Black);
    fillWithPanel();
}

void TForm1::RestoreNormalLayout() {
    const bool visible = isVisible();
    // From the first restore on, the frame is sizeable; the content scrolls when the window is
    // made smaller than it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (visible) {
        showNormal();
    } else {
        setWindowState(Qt::WindowNoState);
    }
    setWindowColor(false);
    // The frame goes back to the saved place: the client is placed inside it as the frame held it
    // when the place was saved. Moving the frame itself would rely on the toolkit's idea of the
    // frame, which a window that was just full screen has lost.
    setGeometry(QRect(QPoint(state_.SavedLeft, state_.SavedTop) + clientOffset_,
                      QSize(kClientWidth, kClientHeight)));

    fullScreen_ = false;
    scroller_->setWidgetResizable(false);
    surface_->setFixedSize(kClientWidth, kClientHeight);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    placePanelAsDesigned();

    for (const ControlRole& role : controlRoles()) {
        if (role.fullScreen != FullViewHide::Never) role.control->show();
    }
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Zaderjka}) CenterEditText(edit);
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window is never maximised: the normal arrangement has one size, and a maximised window
    // would be empty beyond it. A window manager that offers maximising all the same (one that
    // ignores the window's wish for no maximise button) gets the normal state back at once, and
    // with it the frame's place and size.
    if (event->type() == QEvent::WindowStateChange && !fullScreen_ &&
        (windowState() & Qt::WindowMaximized)) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
}

void TForm1::FormKeyDown() {
    releasePauseOnKeyDown();
    // Escape only leaves the full view. Without one its press is left alone: during a show the key
    // belongs to the show, which samples it between its steps, and a press handled by a pump (one
    // made while a photo loaded, say) would be used up here before the show looked.
    if (!state_.FullViewMode) return;
    if (!ApplicationKeyboard::instance().isKeyReported(VirtualKey::Escape)) return;
    state_.FullViewMode = false;
    RestoreNormalLayout();
    MyStart->setFocus();
    FitListExtent(ListSide::Unviewed);
    FitListExtent(ListSide::Viewed);
}

void TForm1::FitListExtent(ListSide side) {
    ListBox& box = listBox(side);
    box.setHorizontalExtent(box.widestEntryWidth() + 2);
}

void TForm1::placePanelAsDesigned() {
    setBackground(Panel1, buttonFace());
    Panel1->setFrameShape(QFrame::Box);
    My_Fotka->setViewColour(PhotoView::ViewColour::ButtonFace);
    My_Fotka->setGeometry(kPhotoGeometry);
    Panel1->setGeometry(kPanelGeometry);
}

void TForm1::fillWithPanel() {
    Panel1->setGeometry(surface_->rect());
    My_Fotka->setGeometry(Panel1->rect());
}

void TForm1::setWindowColor(bool black) {
    const QColor colour = black ? QColor(Qt::black) : infoBackground();
    setBackground(this, colour);
    setBackground(scroller_->viewport(), colour);
    setBackground(surface_, colour);
}

void TForm1::hideControl(QWidget* control) {
    // Hiding the focused control leaves the focus with the window itself, on no control (Qt would
    // pass it on to the next control), so every key-down then reaches FormKeyDown.
    if (focusWidget() == control) setFocus(Qt::OtherFocusReason);
    control->hide();
}

void TForm1::focusFirstTabStop() {
    // A control locked by a scan still holds the focus, though the window has the keyboard.
    if (lockedFocus_ != nullptr) return;
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused != this) return;
    for (const ControlRole& role : controlRoles()) {
        QWidget* control = role.control;
        if (control->isVisibleTo(this) && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // Qt restores the last focus after this event; the rule applies to what it leaves.
        QMetaObject::invokeMethod(
            this, [this] { focusFirstTabStop(); }, Qt::QueuedConnection);
    }
    return handled;
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Only while the window itself, and no control, holds the focus (no key preview).
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused == this) {
        event->accept();
        // While a scan locks the control that holds the focus, its keys are lost, as a disabled
        // control's are.
        if (lockedFocus_ == nullptr) dispatch(&TForm1::FormKeyDown);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vantoro
