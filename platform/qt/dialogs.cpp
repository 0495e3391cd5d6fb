#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <utility>

#include "platform/core/errors.h"
#include "platform/qt/display_name.h"
#include "platform/qt/folder_dialog.h"

namespace vantoro {

namespace {

DialogHook& dialogHook() {
    static DialogHook hook;
    return hook;
}

bool cancelledForEnd = false;

QString displayText(std::string_view text) {
    // A message may name a file: its bytes show as every control shows a name's bytes.
    QString shown = displayNameFromBytes(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Our boxes belong to the application, not to a window, and stand in the middle of the screen the
// user works on; QMessageBox only knows its final size once shown, so it is placed then.
class ScreenCentredBox : public QMessageBox {
  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }
};

// Runs a box modally above whatever window is active, so a full-screen show does not hide it.
int runBox(ScreenCentredBox& box) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != &box) {
        box.winId();
        if (box.windowHandle() != nullptr && active->windowHandle() != nullptr) {
            box.windowHandle()->setTransientParent(active->windowHandle());
        }
    }
    return box.exec();
}

// How far the window manager's frame reaches beyond the window's client area on each side.
QMargins frameMarginsOf(const QWidget* window) {
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The message box and the error box: modal, centred, the application title as caption, one OK
// button; they differ by their icon alone.
void showOkBox(QMessageBox::Icon icon, std::string_view text) {
    ScreenCentredBox box;
    box.setIcon(icon);
    box.setWindowTitle(applicationTitle());
    box.setText(displayText(text));
    box.setStandardButtons(QMessageBox::Ok);
    runBox(box);
}

bool askHook(DialogCall::Kind kind, std::string text, std::string* folder = nullptr) {
    DialogCall call{kind, std::move(text)};
    std::string ignored;
    return dialogHook()(call, folder != nullptr ? folder : &ignored);
}

}  // namespace

void centreOnScreen(QWidget* window) {
    QWidget* active = QApplication::activeWindow();
    QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // A window shown for the first time has no frame yet: the window manager adds it after the
    // window maps. Its frame will be like the active window's, so that one's margins stand in.
    QMargins frameMargins = frameMarginsOf(window);
    if (frameMargins.isNull() && active != nullptr && active != window) {
        frameMargins = frameMarginsOf(active);
    }
    QRect frame = window->geometry().marginsAdded(frameMargins);
    frame.moveCenter(screen->availableGeometry().center());
    // Placed by its client area: moving by the frame's corner would take the toolkit's idea of a
    // frame that is not there yet.
    window->setGeometry(frame.marginsRemoved(frameMargins));
}

QString applicationTitleFor(const QString& executableFileName) {
    QString name = QFileInfo(executableFileName).fileName();
    qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle() {
    if (QCoreApplication::instance() != nullptr) {
        return applicationTitleFor(QCoreApplication::applicationFilePath());
    }
    return applicationTitleFor(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

void cancelDialogsForEnd() {
    cancelledForEnd = true;
    // Each rejection ends its dialog's own event loop; the code that opened it goes on once the
    // event loop in which this runs has returned to it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible()) dialog->reject();
    }
}

bool dialogsCancelledForEnd() {
    return cancelledForEnd;
}

void ShowMessage(std::string_view text) {
    if (cancelledForEnd) return;
    if (dialogHook()) {
        askHook(DialogCall::Kind::Message, std::string(text));
        return;
    }
    showOkBox(QMessageBox::NoIcon, text);
}

bool confirmYesNo(std::string_view text) {
    if (cancelledForEnd) return false;
    if (dialogHook()) return askHook(DialogCall::Kind::Confirmation, std::string(text));
    ScreenCentredBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Information"));
    box.setText(displayText(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    runBox(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

std::optional<std::string> browseForFolder(QWidget* parent, std::string_view instruction) {
    if (cancelledForEnd) return std::nullopt;
    if (dialogHook()) {
        std::string folder;
        if (!askHook(DialogCall::Kind::Folder, std::string(instruction), &folder))
            return std::nullopt;
        return folder;
    }
    FolderBrowseDialog dialog(
        parent, QString::fromUtf8(instruction.data(), static_cast<qsizetype>(instruction.size())));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::string chosen = dialog.chosenFolder();
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

void showError(std::string_view message) {
    std::string text = errorBoxText(message);
    if (cancelledForEnd) {
        // Nobody will read a box now; the error is kept where the session keeps the output.
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    if (dialogHook()) {
        askHook(DialogCall::Kind::Error, std::move(text));
        return;
    }
    showOkBox(QMessageBox::Critical, text);
}

void setDialogHookForTests(DialogHook hook) {
    dialogHook() = std::move(hook);
}

}  // namespace vantoro
