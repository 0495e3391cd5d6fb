// Program start: the application, the main window (which runs its FormCreate), the hidden about
// box, then the event loop until the main window closes.

#include <QApplication>

#include "app/about_box.h"
#include "app/form1.h"
#include "app/program_look.h"

int main(int, char** argv) {
    // The program reads no command line: Qt sees only the program's own name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    vantoro::prepareApplication(app);

    vantoro::TForm1 Form1;
    vantoro::TAboutBox AboutBox;
    Form1.setAboutBox(&AboutBox);

    Form1.show();
    return app.exec();
}
