#pragma once
// Message boxes, the confirmation dialog, the folder-browse dialog, the default error handler and
// the application title. Texts are UTF-8; a CR in a text is a line break.

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace vantoro {

// The executable's file name up to its first ".", first character unchanged, the rest lower case:
// "AbCd.exe" gives "Abcd", "vantoro" gives "vantoro".
QString applicationTitleFor(const QString& executableFileName);
// The title of the running program (from its executable).
QString applicationTitle();

// Centres a window that is being shown, frame included, on the screen of the active window.
void centreOnScreen(QWidget* window);

// Modal, centred, caption the application title, no icon, one OK button.
void ShowMessage(std::string_view text);

// Modal, centred on the screen, caption "Information", the information icon, Yes (default) and No
// (the answer to Escape). True only on Yes.
bool confirmYesNo(std::string_view text);

// The folder-browse dialog: modal, instruction text shown, folders only, nothing preselected.
// The chosen folder's full path without a trailing "/" (except the root "/"), or nullopt on cancel.
std::optional<std::string> browseForFolder(QWidget* parent, std::string_view instruction);

// The default error handler: a modal box with the stop icon, the application title as caption, one
// OK button.
void showError(std::string_view message);

// The program is ending at the system's request (the end of the session): the dialogs open now are
// cancelled, and none opens from now on, so that nothing waits for an answer nobody will give.
// Each returns as if cancelled: the message and error boxes at once, the question as No, the folder
// dialog with nothing chosen. Dialogs of the program's own (QDialog) are cancelled too.
void cancelDialogsForEnd();
bool dialogsCancelledForEnd();

// Tests answer dialogs without opening them. The hook sees every dialog above and returns the
// answer: true for OK/Yes (and a chosen folder, put into *folder), false for No/cancel. An empty
// function restores the real dialogs.
struct DialogCall {
    enum class Kind { Message, Confirmation, Error, Folder };
    Kind kind;
    std::string text;  // the text as given, CR kept (for Error: after the full-stop rule; for
                       // Folder: the instruction)
};
using DialogHook = std::function<bool(const DialogCall& call, std::string* folder)>;
void setDialogHookForTests(DialogHook hook);

// Runs one event handler: an error that leaves it is shown by the default error handler, and no
// exception crosses Qt's event loop.
template <class Handler>
void runHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error.what());
    }
}

}  // namespace vantoro
