// Program start: the application, the main window (which runs its FormCreate), the hidden about
// box, then the event loop until the main window closes, by its close button (also while a dialog
// waits) or at the system's request (SIGTERM, SIGHUP). A start in a working folder another copy
// owns hands over to that copy instead and ends.

#include <QApplication>
#include <string>
#include <utility>

#include "app/about_box.h"
#include "app/form1.h"
#include "app/hand_over.h"
#include "app/lists_read_ahead.h"
#include "app/program_look.h"
#include "platform/core/file_io.h"
#include "platform/core/folder_lock.h"
#include "platform/qt/blocked_close.h"
#include "platform/qt/close_signals.h"
#include "state/photo_list.h"
#include "state/settings.h"

int main(int, char** argv) {
    // The program reads no command line: Qt sees only the program's own name.
    int qtArgc = 1;

    // Two copies in one working folder would overwrite each other's lists: the first owns it, and
    // a later start asks it to come to the front before anything is read or written.
    const vantoro::FolderLock workingFolder(".", vantoro::kWorkingFolderLockName);
    if (workingFolder.heldElsewhere()) {
        QCoreApplication core(qtArgc, argv);
        vantoro::askOwnerToComeForward();
        return 0;
    }

    // A save that was killed (a crash, a `kill -9`) may have left its temporary file beside a list
    // file; only the copy that owns the folder may remove it, since another's save may be going on.
    if (workingFolder.held()) {
        vantoro::removeLeftoverTemporaries(".",
                                           {vantoro::kUnviewedListFile, vantoro::kViewedListFile});
    }

    // The list files are read while the application starts.
    const std::string settingsFile = vantoro::settingsPath();
    vantoro::ListsReadAhead lists(settingsFile);
    QApplication app(qtArgc, argv);
    vantoro::prepareApplication(app);

    vantoro::TForm1 Form1(settingsFile, std::move(lists));
    vantoro::TAboutBox AboutBox;
    Form1.setAboutBox(&AboutBox);
    vantoro::HandOverListener handOver(Form1);
    // The end of the session (SIGTERM, SIGHUP) closes the window as its close button does: a scan
    // stops and saves what it found, a show stops, the place is stored.
    vantoro::CloseSignals closeSignals([&Form1] { Form1.closeForTheSystem(); });
    // So does a close request to the window while one of its dialogs waits for an answer (a task
    // bar's close, the frame's close button), which the toolkit would drop: the dialog is
    // cancelled and the program ends.
    vantoro::BlockedCloseRequests blockedCloses(Form1, [&Form1] { Form1.closeForTheSystem(); });

    Form1.show();
    return app.exec();
}
