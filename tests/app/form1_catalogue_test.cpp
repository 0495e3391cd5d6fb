// The catalogue through the real main window, offscreen: its buttons, boxes, counters, dialogs and
// the trash.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/list_box.h"
#include "form_controls.h"
#include "platform/core/errors.h"
#include "platform/qt/beep.h"
#include "platform/qt/dialogs.h"
#include "state/photo_list.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::controlsOf;
using testing::ScratchFolder;

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is copied into a string before setenv, because the pointer getenv returns may
    // no longer hold once the environment changes.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was set gets its old text back and one that was not is removed, so unset and
    // empty stay different for later tests in the same process.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // No value here means the variable was not set at construction, which the destructor needs to
    // know.
    std::optional<std::string> old_;
};

// Runs a real TForm1 in a scratch folder with its dialogs and beeps caught by hooks. A test writes
// its list and option files first, then calls openWindow(), then sets the answers (chosenFolder,
// confirmAnswer), acts, and looks at the recorded calls, the controls and the files on disk.
class Form1CatalogueTest : public ::testing::Test {
  protected:
    // Creates both list files before the test body, so a test writes a list only when it needs
    // entries in it. Both hooks capture this fixture and are taken out again in TearDown().
    void SetUp() override {
        work.file(kUnviewedListFile);
        work.file(kViewedListFile);
        setBeepHookForTests([this] { ++beeps; });
        setDialogHookForTests([this](const DialogCall& call, std::string* folder) {
            dialogs.push_back(call);
            switch (call.kind) {
                case DialogCall::Kind::Folder:
                    // Called before the answer is given, so an action queued here is already
                    // waiting when the scan first processes events.
                    if (onFolderDialog) onFolderDialog();
                    // With no folder chosen the hook returns false and leaves the output string
                    // untouched.
                    if (!chosenFolder) return false;
                    *folder = *chosenFolder;
                    return true;
                case DialogCall::Kind::Confirmation:
                    return confirmAnswer;
                default:
                    // Errors and messages are only recorded; the program goes on as if they had
                    // been acknowledged.
                    return true;
            }
        });
    }
    // The window goes first, while the hooks still stand, so a dialog or beep during its
    // destruction is still caught. The hooks go next, since they point into this fixture and must
    // not outlast it.
    void TearDown() override {
        form.reset();
        setDialogHookForTests({});
        setBeepHookForTests({});
    }

    // Gives box the keyboard focus in its active window; false if the window never became active.
    static bool focusBox(TForm1& window, ListBox* box) {
        window.activateWindow();
        // Key events are meant for a focused box, and focus takes effect only in an active window,
        // so a timeout is reported instead of letting the test go on.
        if (!QTest::qWaitForWindowActive(&window)) return false;
        box->setFocus();
        return true;
    }

    // Made once the list files hold what the test needs: start-up loads them, after the start
    // picture (without which start-up ends before the lists).
    TForm1& openWindow() {
        QImage start(8, 8, QImage::Format_RGB32);
        start.fill(Qt::gray);
        start.save(QString::fromStdString(work / "Start_Image.jpg"), "JPG");
        form = std::make_unique<TForm1>(work / "Options.ini");
        form->show();
        // Whatever start-up showed or sounded is dropped, so the tests count only what their own
        // actions cause.
        dialogs.clear();
        beeps = 0;
        return *form;
    }

    // Runs once, at the first event pump after the folder dialog: in the middle of the scan.
    void duringScan(std::function<void()> action) {
        // A zero timer fires only when events are next processed, so the action cannot run inside
        // the dialog hook itself. The action is copied into the lambda because the hook is called
        // after this function has returned.
        onFolderDialog = [action] { QTimer::singleShot(0, action); };
    }

    // The pointers lead into the dialogs vector: another recorded dialog may move its elements, so
    // take the result after the action under test and fetch it anew after the next one.
    std::vector<const DialogCall*> dialogsOf(DialogCall::Kind kind) const {
        std::vector<const DialogCall*> found;
        for (const DialogCall& call : dialogs) {
            if (call.kind == kind) found.push_back(&call);
        }
        return found;
    }

    ScratchFolder work;
    std::unique_ptr<TForm1> form;
    std::vector<DialogCall> dialogs;
    std::optional<std::string> chosenFolder;
    std::function<void()> onFolderDialog;
    // Confirmations are answered yes unless a test sets this to false.
    bool confirmAnswer = true;
    int beeps = 0;
};

// The order of the states is fixed: add, start, clear statistics, unviewed option, viewed option,
// unviewed box, viewed box. Expected vectors in the tests rely on it, so a control added here
// changes them all. isEnabled() is also false when a parent is disabled, so locking the whole
// window would show as seven false values.
std::vector<bool> enabledStates(const TForm1& form) {
    std::vector<bool> states;
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             controlsOf(form).AddPhotos, controlsOf(form).MyStart, controlsOf(form).DelStatistik,
             controlsOf(form).CheckBox1, controlsOf(form).CheckBox2,
             controlsOf(form).List_Unviewed_Photos, controlsOf(form).List_Viewed_Photos}) {
        states.push_back(control->isEnabled());
    }
    return states;
}

TEST_F(Form1CatalogueTest, AddButtonScansTheFolderWithTheListCommandsUnavailableMeanwhile) {
    work.file("photos/a.jpg");
    work.file("photos/sub/b.png");
    // The viewed list names sub/b.png in capitals, so the scan has to match paths without regard
    // to case to leave it out.
    work.file(kViewedListFile, work / "photos/SUB/B.PNG\r\n");
    TForm1& window = openWindow();
    ASSERT_FALSE(controlsOf(window).CheckBox1->isChecked());
    chosenFolder = work / "photos";
    std::vector<bool> statesDuringScan;
    std::string firstBoxEntry;
    // Runs inside click(), while the scan is under way; the states are copied out and checked
    // after the click returns.
    duringScan([&] {
        statesDuringScan = enabledStates(window);
        firstBoxEntry = controlsOf(window).List_Unviewed_Photos->count() > 0
                            ? controlsOf(window).List_Unviewed_Photos->itemText(0)
                            : controlsOf(window).Edit1->text().toStdString();
    });

    controlsOf(window).AddPhotos->click();

    // Add, start, clear statistics and the unviewed option wait; the rest stays available.
    EXPECT_EQ(statesDuringScan, (std::vector<bool>{false, false, false, false, true, true, true}));
    EXPECT_EQ(enabledStates(window), std::vector<bool>(7, true));
    ASSERT_EQ(dialogsOf(DialogCall::Kind::Folder).size(), 1u);
    EXPECT_EQ(dialogsOf(DialogCall::Kind::Folder)[0]->text, "Выберите каталог");
    EXPECT_TRUE(dialogsOf(DialogCall::Kind::Error).empty());

    const std::vector<std::string> added{work / "photos/a.jpg"};
    EXPECT_EQ(window.state().UnviewedList.entries(), added);
    EXPECT_EQ(parseListText(work.read(kUnviewedListFile)), added);
    EXPECT_EQ(controlsOf(window).List_Unviewed_Photos->entries(), added);
    EXPECT_EQ(controlsOf(window).Edit1->text(), "1");
    // The folder holds two pictures and the counter reaches 2, though only a.jpg joined the list.
    EXPECT_EQ(window.state().ScanCounter, 2);
    // The option was off before the click; the add switches it on, stores it, and the box is
    // filled.
    EXPECT_TRUE(controlsOf(window).CheckBox1->isChecked());
    EXPECT_NE(work.read("Options.ini").find("Not_Viewed_Photos_Enable=1"), std::string::npos);
    EXPECT_GT(controlsOf(window).List_Unviewed_Photos->horizontalExtent(), 0);
    EXPECT_EQ(beeps, 1);
}

TEST_F(Form1CatalogueTest, EnterOnTheAddButtonScansAndTheButtonKeepsTheFocusThroughTheScan) {
    work.file("photos/a.jpg");
    TForm1& window = openWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    controlsOf(window).AddPhotos->setFocus();
    chosenFolder = work / "photos";
    // Stays null if the action never runs, so the comparison with the window below would fail.
    QWidget* focusDuringScan = nullptr;
    duringScan([&] { focusDuringScan = window.focusWidget(); });

    QTest::keyClick(controlsOf(window).AddPhotos, Qt::Key_Return);

    ASSERT_EQ(dialogsOf(DialogCall::Kind::Folder).size(), 1u);
    EXPECT_EQ(controlsOf(window).Edit1->text(), "1");
    // Locked, the button leaves the keyboard with the window, not with the next control.
    EXPECT_EQ(focusDuringScan, &window);
    EXPECT_EQ(window.focusWidget(), controlsOf(window).AddPhotos);
    EXPECT_EQ(controlsOf(window).Zaderjka->text(), "0");
}

TEST_F(Form1CatalogueTest, ClosingDuringTheScanKeepsWhatWasFoundAndThenCloses) {
    for (int i = 0; i < 5; ++i) work.file("photos/" + std::to_string(i) + ".jpg");
    TForm1& window = openWindow();
    chosenFolder = work / "photos";
    // The close arrives in the middle of the add, at the first event pump.
    duringScan([&] { window.close(); });

    controlsOf(window).AddPhotos->click();

    EXPECT_TRUE(window.isVisible());  // the add finished first
    // One of the five pictures was in the list when the close came, and the scan took no more
    // after it.
    ASSERT_EQ(window.state().UnviewedList.count(), 1);
    EXPECT_EQ(parseListText(work.read(kUnviewedListFile)), window.state().UnviewedList.entries());
    EXPECT_EQ(controlsOf(window).Edit1->text(), "1");
    EXPECT_NE(work.read("Options.ini").find("Top="), std::string::npos);  // FormClose ran
    // The window hides only once the events left over from the add are processed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Form1CatalogueTest, AnAddEndedByAnErrorShowsItAndGivesTheCommandsBack) {
    work.file("photos/a.jpg");
    // SetUp() made this file; it is removed before the window opens, and openWindow() clears the
    // dialogs of start-up, so the one error counted below comes from the add.
    std::filesystem::remove(work / kViewedListFile);
    TForm1& window = openWindow();
    chosenFolder = work / "photos";

    controlsOf(window).AddPhotos->click();

    const auto errors = dialogsOf(DialogCall::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->text,
              "Cannot open file \"" + work / kViewedListFile + "\". No such file or directory.");
    EXPECT_EQ(enabledStates(window), std::vector<bool>(7, true));
    EXPECT_EQ(work.read(kUnviewedListFile), "");
}

TEST_F(Form1CatalogueTest, DeleteKeyInTheBoxMovesThePhotoToTheTrash) {
    // The trash of the home folder, made inside the test's folder.
    ScopedEnv home("HOME", work / "home");
    // XDG_DATA_HOME takes precedence over HOME when set, so a value inherited from the user's
    // session would lead the trash out of the scratch folder.
    ScopedEnv data("XDG_DATA_HOME", work / "home/.local/share");
    work.folder("home/.local/share");
    work.file("photos/a.jpg", "a");
    work.file("photos/b.jpg", "b");
    const std::string a = work / "photos/a.jpg";
    const std::string b = work / "photos/b.jpg";
    work.file(kUnviewedListFile, a + "\r\n" + b + "\r\n");
    // The option must be on at start-up for the box to be filled from the list.
    work.file("Options.ini", "[Nastroyki]\r\nNot_Viewed_Photos_Enable=1\r\n");
    TForm1& window = openWindow();
    ListBox* box = controlsOf(window).List_Unviewed_Photos;
    ASSERT_EQ(box->count(), 2);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // Selects the second entry, b.jpg, so the checks below can tell that the selected photo went
    // and a.jpg stayed.
    box->selectIndex(1);

    QTest::keyClick(box, Qt::Key_Delete);

    const auto questions = dialogsOf(DialogCall::Kind::Confirmation);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->text, "Вы действительно хотите удалить эту фотку?");
    EXPECT_TRUE(dialogsOf(DialogCall::Kind::Message).empty());
    EXPECT_EQ(window.state().UnviewedList.entries(), std::vector<std::string>{a});
    EXPECT_EQ(parseListText(work.read(kUnviewedListFile)), std::vector<std::string>{a});
    EXPECT_EQ(box->entries(), std::vector<std::string>{a});
    EXPECT_EQ(box->selectedIndex(), -1);
    EXPECT_EQ(controlsOf(window).Edit1->text(), "1");
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_EQ(work.read("home/.local/share/Trash/files/b.jpg"), "b");

    // Nothing is selected now: a second Delete does nothing.
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(dialogsOf(DialogCall::Kind::Confirmation).size(), 1u);
    // One beep in all: the second Delete, with nothing selected, was silent too.
    EXPECT_EQ(beeps, 1);
}

// The key-state query decides, not the key that went down: while Delete is held down, another key
// going down in the box asks about the entry it went down on; once Delete is up, it asks nothing.
TEST_F(Form1CatalogueTest, ADeleteHeldDownAsksAtEveryKeyInTheBox) {
    work.file(kViewedListFile, "/p/a.jpg\r\n/p/b.jpg\r\n/p/c.jpg\r\n");
    work.file("Options.ini", "[Nastroyki]\r\nViewed_Photos_Enable=1\r\n");
    TForm1& window = openWindow();
    ListBox* box = controlsOf(window).List_Viewed_Photos;
    ASSERT_TRUE(focusBox(window, box));
    box->selectIndex(0);
    // Refusing keeps all three entries, so the selection moves only by the arrow key.
    confirmAnswer = false;

    // A press without a release keeps Delete down. The question count then goes 1 at this press, 2
    // at the arrow, which also moves the selection from 0 to 1, and stays 2 at the arrow after the
    // release, which moves it to 2.
    QTest::keyPress(box, Qt::Key_Delete);
    EXPECT_EQ(dialogsOf(DialogCall::Kind::Confirmation).size(), 1u) << "at its own key-down";
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(dialogsOf(DialogCall::Kind::Confirmation).size(), 2u) << "at the arrow, Delete held";
    EXPECT_EQ(box->selectedIndex(), 1);
    QTest::keyRelease(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(dialogsOf(DialogCall::Kind::Confirmation).size(), 2u) << "Delete released";
    EXPECT_EQ(box->selectedIndex(), 2);
    EXPECT_EQ(window.state().ViewedList.count(), 3);
}

TEST_F(Form1CatalogueTest, DeleteAnsweredNoOrEscapeChangesNothing) {
    const std::string a = work / "photos/a.jpg";
    work.file("photos/a.jpg", "a");
    work.file(kViewedListFile, a + "\r\n");
    work.file("Options.ini", "[Nastroyki]\r\nViewed_Photos_Enable=1\r\n");
    TForm1& window = openWindow();
    ListBox* box = controlsOf(window).List_Viewed_Photos;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    // No through the hook, then Escape in the real dialog.
    confirmAnswer = false;
    box->selectIndex(0);
    QTest::keyClick(box, Qt::Key_Delete);
    ASSERT_EQ(dialogsOf(DialogCall::Kind::Confirmation).size(), 1u);

    // Without the hook the program opens its real message box, while the beep hook still counts.
    setDialogHookForTests({});
    bool escaped = false;
    // Queued before the key press, because the modal dialog holds up keyClick() until it is
    // closed; the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (qobject_cast<QMessageBox*>(dialog) == nullptr) return;
        QTest::keyClick(dialog, Qt::Key_Escape);
        escaped = true;
    });
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_TRUE(escaped);

    // One beep for each of the two questions, the hooked one and the real one.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(window.state().ViewedList.entries(), std::vector<std::string>{a});
    EXPECT_EQ(work.read(kViewedListFile), a + "\r\n");
    EXPECT_EQ(box->entries(), std::vector<std::string>{a});
    EXPECT_EQ(box->selectedIndex(), 0);
    EXPECT_EQ(controlsOf(window).Edit2->text(), "1");
    EXPECT_TRUE(std::filesystem::exists(a));
}

TEST_F(Form1CatalogueTest, TrashRefusalIsToldInAMessageBox) {
    // The path is listed but the photo is never created, so the move to the trash has to fail.
    const std::string gone = work / "photos/gone.jpg";
    work.file(kUnviewedListFile, gone + "\r\n");
    work.file("Options.ini", "[Nastroyki]\r\nNot_Viewed_Photos_Enable=1\r\n");
    TForm1& window = openWindow();
    ListBox* box = controlsOf(window).List_Unviewed_Photos;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->selectIndex(0);

    QTest::keyClick(box, Qt::Key_Delete);

    const auto messages = dialogsOf(DialogCall::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->text,
              "Не удалось переместить фотку в корзину:\r" + gone + "\rNo such file or directory");
    // The entry leaves the list, its file and the box even though the move failed.
    EXPECT_EQ(window.state().UnviewedList.count(), 0);
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_EQ(controlsOf(window).Edit1->text(), "0");
    EXPECT_EQ(box->count(), 0);
}

TEST_F(Form1CatalogueTest, ClearStatisticsButtonEmptiesBothSidesAndLeavesEdit3) {
    work.file(kUnviewedListFile, "/p/a.jpg\r\n/p/b.jpg\r\n");
    work.file(kViewedListFile, "/p/c.jpg\r\n");
    work.file("Options.ini",
              "[Nastroyki]\r\nNot_Viewed_Photos_Enable=1\r\nViewed_Photos_Enable=1\r\n");
    TForm1& window = openWindow();
    // Edit3 starts at 0, so another value is needed to tell a counter left alone from one that was
    // reset.
    controlsOf(window).Edit3->setText("4");
    ASSERT_EQ(controlsOf(window).Edit1->text(), "2");

    controlsOf(window).DelStatistik->click();

    ASSERT_EQ(dialogsOf(DialogCall::Kind::Confirmation).size(), 1u);
    EXPECT_EQ(controlsOf(window).Edit1->text(), "0");
    EXPECT_EQ(controlsOf(window).Edit2->text(), "0");
    EXPECT_EQ(controlsOf(window).Edit3->text(), "4");
    EXPECT_EQ(controlsOf(window).List_Unviewed_Photos->count(), 0);
    EXPECT_EQ(controlsOf(window).List_Viewed_Photos->count(), 0);
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_EQ(work.read(kViewedListFile), "");
    // The boxes are empty because the lists are, not because the options were switched off.
    EXPECT_TRUE(controlsOf(window).CheckBox1->isChecked());
    EXPECT_TRUE(controlsOf(window).CheckBox2->isChecked());
}

}  // namespace
}  // namespace vantoro
