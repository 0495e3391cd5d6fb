/*
 * Checks the wording and the behaviour of the program's dialogs on two levels. The first tests
 * install a hook that receives the dialog calls and answers them, so kinds and texts are compared
 * without a window. The RealDialogs tests open the real modal dialogs: such a call blocks until
 * its dialog closes, so each test first starts a timer through whenModalShows, which inspects and
 * closes the dialog from inside the nested event loop. What the callback saw goes into locals of
 * the test and is compared once the call has returned.
 */
#include "platform/qt/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/core/errors.h"
#include "platform/qt/folder_dialog.h"
#include "tests/platform/file_checks.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

TEST(ApplicationTitle, FileNameUpToTheFirstDotRestLowerCase) {
    // The folders are dropped, the name is cut at its first dot and everything after the first
    // character is lowered: "AbCd.exe" gives "Abcd". The first character keeps its case, so
    // "vantoro" is not capitalised. The Cyrillic row shows that lowering goes beyond ASCII.
    const std::pair<QString, QString> cases[] = {
        {"AbCd.exe", "Abcd"},        {"vantoro", "vantoro"}, {"/usr/local/bin/vantoro", "vantoro"},
        {"my.photo.show.exe", "my"}, {"VANTORO", "Vantoro"}, {"ФОТО-Показ", "Фото-показ"},
    };
    for (const auto& [fileName, title] : cases) {
        EXPECT_EQ(applicationTitleFor(fileName), title) << fileName.toStdString();
    }
    EXPECT_EQ(applicationTitle(), "platform_tests");
}

TEST(ErrorBoxText, FullStopOnlyAfterACharacterThatSortsAfterIt) {
    // The last byte is compared with '.', which is 0x2E. A greater one gets the stop ('/' is 0x2F,
    // '5' is 0x35); an equal or smaller one does not ('-' is 0x2D, a blank is 0x20). Empty text
    // stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Stream read error", "Stream read error."},
        {"Ends with a stop.", "Ends with a stop."},
        {"List index out of bounds (5)", "List index out of bounds (5)"},  // ')' < '.'
        {"Bang!", "Bang!"},
        {"dash-", "dash-"},
        {"trailing blank ", "trailing blank "},
        {"slash/", "slash/."},
        {"5", "5."},
        {"JPEG error #53", "JPEG error #53."},
        {"Нет файла", "Нет файла."},  // last byte 0xB0 counts as unsigned
        {"\x7F", "\x7F."},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(errorBoxText(message), shown) << message;
}

TEST(DialogHook, SeesEveryDialogAndAnswersIt) {
    std::vector<DialogCall> calls;
    // The return value stands for the user's answer, and folder is where the hook puts the chosen
    // path.
    setDialogHookForTests([&](const DialogCall& call, std::string* folder) {
        calls.push_back(call);
        // The path is filled in for the text "no" as well. The nullopt expected for that call
        // shows that the return value decides, not the path.
        if (call.kind == DialogCall::Kind::Folder) *folder = "/photos/2009";
        return call.text != "no";
    });
    ShowMessage("one\rtwo");
    EXPECT_TRUE(confirmYesNo("yes"));
    EXPECT_FALSE(confirmYesNo("no"));
    // The exception goes through the same hook as the other dialogs, as an Error call. Its text
    // already carries the added full stop when the hook sees it.
    runHandler([] { throw EReadError(); });
    EXPECT_EQ(browseForFolder(nullptr, "Выберите каталог"), "/photos/2009");
    EXPECT_EQ(browseForFolder(nullptr, "no"), std::nullopt);
    // The hook refers to the local calls, so it must be removed before this test ends.
    setDialogHookForTests(nullptr);

    using Kind = DialogCall::Kind;
    // In the order of the calls above. The hook gets the message with its carriage return
    // unchanged; the real box shows a line feed there.
    const std::pair<Kind, std::string> expected[] = {
        {Kind::Message, "one\rtwo"},        {Kind::Confirmation, "yes"},
        {Kind::Confirmation, "no"},         {Kind::Error, "Stream read error."},
        {Kind::Folder, "Выберите каталог"}, {Kind::Folder, "no"},
    };
    // Must stop the test on a mismatch, because the loop below uses the size of calls to index
    // expected.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].first) << i;
        EXPECT_EQ(calls[i].text, expected[i].second) << i;
    }
}

TEST(RunHandler, KeepsErrorsInsideTheHandler) {
    std::vector<std::string> shown;
    setDialogHookForTests([&](const DialogCall& call, std::string*) {
        shown.push_back(call.text);
        return true;
    });
    // Shows that the second handler really ran, after an error in the first.
    bool after = false;
    runHandler([] { throw std::runtime_error("Unable to write to /x/Options.ini"); });
    runHandler([&] { after = true; });
    setDialogHookForTests(nullptr);
    EXPECT_TRUE(after);
    // Exactly one text: the handler that succeeds shows nothing.
    EXPECT_EQ(shown, std::vector<std::string>{"Unable to write to /x/Options.ini."});
}

// Calls inspect with the modal dialog once it is on screen; inspect must close it.
void whenModalShows(std::function<void(QWidget*)> inspect) {
    // Polls, because the caller is about to block in the dialog's own event loop, where timers
    // still fire. If no dialog appears, the timer keeps running and takes the next modal one.
    auto* timer = new QTimer(qApp);
    // inspect is copied, since this function returns before the first tick. Whatever inspect
    // itself refers to must live until the modal call has returned.
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        // Stopped before inspect runs, so that events handled in there cannot bring a second tick.
        // The timer is still emitting its signal here, hence deleteLater instead of a plain
        // delete.
        timer->stop();
        timer->deleteLater();
        inspect(modal);
    });
    timer->start(5);
}

// A copy of what the box showed, to be compared after the box has closed. The button pointers
// serve only to be compared with each other; they must not be dereferenced by then.
struct BoxLook {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* escapeButton = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    bool centred = false;
    bool applicationModal = false;
};

// Records what the box shows, then answers it with answer.
void inspectBox(BoxLook& look, std::function<void(QMessageBox*)> answer) {
    whenModalShows([&look, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        look.title = box->windowTitle();
        look.text = box->text();
        look.icon = box->icon();
        look.buttons = box->standardButtons();
        look.format = box->textFormat();
        look.defaultButton = box->defaultButton();
        look.escapeButton = box->escapeButton();
        // Null when the box has no such button, as with a box that offers only OK.
        look.yes = box->button(QMessageBox::Yes);
        look.no = box->button(QMessageBox::No);
        // Measured with the window frame, against the part of the screen that panels leave free.
        // Two pixels of tolerance, both axes added, absorb the rounding of odd sizes.
        QPoint screenCentre = box->screen()->availableGeometry().center();
        QPoint offset = box->frameGeometry().center() - screenCentre;
        look.centred = offset.manhattanLength() <= 2;
        look.applicationModal = box->windowModality() == Qt::ApplicationModal;
        // Comes last, because the answer closes the box and everything above reads from it.
        answer(box);
    });
}

class RealDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        // A window off the screen's centre: the boxes must centre on the screen, not on it.
        mainWindow.setGeometry(10, 10, 120, 80);
        mainWindow.show();
        mainWindow.activateWindow();
    }
    QWidget mainWindow;
};

TEST_F(RealDialogs, MessageBoxHasTheTitleNoIconAndOneOk) {
    BoxLook look;
    inspectBox(look, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    // The carriage return must arrive as a line feed. The tags must stay visible as typed, which
    // is why the format is checked to be plain text.
    ShowMessage("Первая строка\rВторая <b>строка</b>");
    EXPECT_EQ(look.title, applicationTitle());
    EXPECT_EQ(look.text, QString("Первая строка\nВторая <b>строка</b>"));
    EXPECT_EQ(look.format, Qt::PlainText);
    EXPECT_EQ(look.icon, QMessageBox::NoIcon);
    EXPECT_EQ(look.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(look.centred);
    EXPECT_TRUE(look.applicationModal);
}

TEST_F(RealDialogs, ErrorBoxHasTheStopIconAndTheFullStop) {
    BoxLook look;
    // Return must be enough to dismiss the box, without a click on its button.
    inspectBox(look, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    showError("Cannot open file \"/a/<b>.txt\". No such file or directory");
    EXPECT_EQ(look.title, applicationTitle());
    EXPECT_EQ(look.text, QString("Cannot open file \"/a/<b>.txt\". No such file or directory."));
    EXPECT_EQ(look.format, Qt::PlainText);
    EXPECT_EQ(look.icon, QMessageBox::Critical);
    EXPECT_EQ(look.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(look.centred);
}

TEST_F(RealDialogs, ConfirmationLooksAsDocumentedAndOnlyYesConfirms) {
    struct Answer {
        const char* what;
        std::function<void(QMessageBox*)> act;
        bool confirmed;
    };
    // Closing the window and Escape must both count as No, while Enter takes Yes, the default.
    // Each row opens a box of its own.
    const Answer answers[] = {
        {"Yes clicked", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
        {"No clicked", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
        {"Enter takes the default", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
         true},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"closed", [](QMessageBox* box) { box->close(); }, false},
    };
    for (const Answer& answer : answers) {
        BoxLook look;
        inspectBox(look, answer.act);
        EXPECT_EQ(confirmYesNo("Вы действительно хотите удалить эту фотку?"), answer.confirmed)
            << answer.what;
        EXPECT_EQ(look.title, "Information");
        EXPECT_EQ(look.text, "Вы действительно хотите удалить эту фотку?");
        EXPECT_EQ(look.icon, QMessageBox::Information);
        EXPECT_EQ(look.buttons, QMessageBox::Yes | QMessageBox::No);
        // Compared as pointers: the default must be the very button that the box returns for Yes,
        // and likewise the escape button for No.
        EXPECT_EQ(look.defaultButton, look.yes);
        EXPECT_EQ(look.escapeButton, look.no);
        EXPECT_TRUE(look.centred);
        EXPECT_TRUE(look.applicationModal);
    }
}

TEST_F(RealDialogs, FolderBrowserOpensWithNothingChosenAndGivesThePathWithoutSlash) {
    testing::ScratchFolder folder{testing::ScratchFolder::Use::Aside};
    // Links in the path are resolved first, so the expected text holds whether or not the dialog
    // resolves them itself.
    const QString chosen = QDir(QString::fromStdString(folder.path())).canonicalPath();
    struct Pick {
        QString typed;  // into the path field; OK is pressed when it is enabled, else Cancel
        std::optional<std::string> result;
    };
    // A trailing slash is removed, except from the root, which consists of nothing else. A missing
    // folder and an empty field both leave OK disabled, so the dialog is cancelled and the result
    // is nullopt.
    const Pick picks[] = {
        {chosen + "/", chosen.toStdString()},
        {"/", "/"},
        {chosen + "/missing", std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.typed.toStdString());
        QString title;
        bool openedEmpty = false;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<FolderBrowseDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            auto* field = dialog->findChild<QLineEdit*>();
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            // Must be read before the field is filled, since the typed text may enable OK.
            openedEmpty = field->text().isEmpty() && !ok->isEnabled();
            field->setText(pick.typed);
            if (ok->isEnabled()) {
                ok->click();
            } else {
                dialog->reject();
            }
        });
        EXPECT_EQ(browseForFolder(&mainWindow, "Выберите каталог"), pick.result);
        EXPECT_EQ(title, "Выберите каталог");
        EXPECT_TRUE(openedEmpty);
    }
}

// The home folder of the test, for as long as it lives.
class HomeFolder {
  public:
    explicit HomeFolder(const std::string& path) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* home = std::getenv("HOME")) previous_ = home;
        setenv("HOME", path.c_str(), 1);
    }
    // A copy would put the old value back a second time, perhaps while another object still needs
    // its own.
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;
    ~HomeFolder() { setenv("HOME", previous_.c_str(), 1); }

  private:
    std::string previous_;
};

TEST_F(RealDialogs, FolderBrowserGivesThePickedFolderByteForByteAndATypedPathAsUtf8) {
    testing::ScratchFolder folder;
    const std::string latin1 = "Caf\xE9";                   // "Café" in Latin-1
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in CP1251
    // mkdir takes the names as raw bytes, so the first two folders have names that are not valid
    // UTF-8. "Zeta" is never picked.
    for (const std::string& name : {latin1, cp1251, std::string("Фото"), std::string("Zeta")}) {
        ASSERT_EQ(::mkdir((folder / name).c_str(), 0755), 0) << name;
    }
    // Set before any dialog opens, as each one is expected to open at this folder.
    HomeFolder home(folder.path());
    const QString shownHome = QString::fromStdString(folder.path());

    struct Pick {
        const char* what;
        QString picked;  // the folder's name as the tree shows it; none when empty
        QString typed;   // then typed over the field; nothing typed when null
        QString field;   // what the field shows before OK
        std::optional<std::string> result;
    };
    // The tree shows the CP1251 byte 0xCF as "Ï", yet the result must hold the byte 0xCF again,
    // not the UTF-8 form of "Ï". The relative "Фото/" comes back as a full path without its slash.
    // In the last row the added slash alone turns the pick into typed text: its "é" becomes the
    // bytes C3 A9, while the folder's name has E9.
    const Pick picks[] = {
        {"Latin-1 picked", "Café", {}, shownHome + "/Café", folder / latin1},
        {"CP1251 picked", "Ïðèâåò", {}, shownHome + "/Ïðèâåò", folder / cp1251},
        {"UTF-8 picked", "Фото", {}, shownHome + "/Фото", folder / "Фото"},
        {"UTF-8 typed", {}, "Фото/", "Фото/", folder / "Фото"},
        // The picked folder's text changed: a typed path, whose "é" is UTF-8, names no folder.
        {"picked, then typed over", "Café", shownHome + "/Café/", shownHome + "/Café/",
         std::nullopt},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.what);
        QString field;
        bool openedAtHome = false;
        whenModalShows([&](QWidget* modal) {
            auto* tree = modal->findChild<QTreeView*>();
            auto* path = modal->findChild<QLineEdit*>();
            QPushButton* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            const QModelIndex homeItem = tree->currentIndex();
            // The home folder must be the current item, in view and expanded, but not selected:
            // the dialog shows where it stands without having chosen anything. Only the last part
            // of the path is compared, since that is the item's text.
            openedAtHome = homeItem.data().toString() == shownHome.section('/', -1) &&
                           tree->viewport()->rect().contains(tree->visualRect(homeItem)) &&
                           !tree->selectionModel()->hasSelection() && tree->isExpanded(homeItem);
            for (int row = 0; row < tree->model()->rowCount(homeItem); ++row) {
                const QModelIndex item = tree->model()->index(row, 0, homeItem);
                if (!pick.picked.isEmpty() && item.data().toString() == pick.picked) {
                    // Making the item current is expected to put its path into the field, which
                    // the field check after the dialog confirms.
                    tree->setCurrentIndex(item);
                }
            }
            // Null and empty differ here: a row's {} is a null string and leaves the field as the
            // pick filled it.
            if (!pick.typed.isNull()) path->setText(pick.typed);
            // Read before the dialog closes, and after both the pick and the typing.
            field = path->text();
            if (ok->isEnabled()) {
                ok->click();
            } else {
                static_cast<QDialog*>(modal)->reject();
            }
        });
        EXPECT_EQ(browseForFolder(&mainWindow, "Выберите каталог"), pick.result);
        EXPECT_EQ(field, pick.field);
        EXPECT_TRUE(openedAtHome);
    }
}

}  // namespace
}  // namespace vantoro
