#pragma once
// The main window. Its controls keep their designed names (each is also its object name) and its
// handlers their documented names; both are the window's own, as are the signal wiring and the
// layouts. What the show, the catalogue and the tests may use is the public interface below, named
// by purpose.
//
// Handlers may throw; the signal wiring runs each of them inside runHandler, so no error crosses
// Qt's event loop.
//
// Where the handlers live: this window's own (start-up, close, layouts, delay box, check boxes,
// about box) in form1.cpp and form1_layouts.cpp; the show's in form1_show.cpp; the catalogue's in
// form1_catalogue.cpp.

#include <QWidget>
#include <array>
#include <string>

#include "app/lists_read_ahead.h"
#include "ports/window_port.h"
#include "state/form_state.h"
#include "state/list_side.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vantoro {

class ListBox;
class PacedText;
class PhotoView;
class TAboutBox;

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // The designed client area.
    static constexpr int kClientWidth = 807;
    static constexpr int kClientHeight = 402;

    // Builds the designed form and runs FormCreate; an error of FormCreate is shown by the default
    // error handler and the window is still complete and usable. settingsFile is the settings path
    // every settings access of the window uses (the real one beside the executable by default).
    explicit TForm1(std::string settingsFile);
    // The same with the list files' reads started earlier (program start: before the application,
    // so that reading overlaps its start).
    TForm1(std::string settingsFile, ListsReadAhead lists);
    TForm1();
    ~TForm1() override;

    // The about box the about button shows; made after this window (program start).
    void setAboutBox(TAboutBox* box) { aboutBox_ = box; }

    // The state the handlers of every subsystem share.
    FormState& state() { return state_; }
    const FormState& state() const { return state_; }

    // --- The window's interface, for its port adapters (app/form1_ports.*).
    // The photo view: loads a photo by path (throws the load's errors); makes the box filter the
    // one it scales with from then on (it starts with nearest neighbour).
    void loadPhoto(const std::string& path);
    void useBoxFilter();
    // The counters and the delay box, as the texts they show.
    std::string counterText(Counter counter) const;
    void setCounterText(Counter counter, const std::string& text);
    std::string delayText() const;
    // A side's list box, and whether its option (the check box under it) is ticked.
    ListBox& listBox(ListSide side) const;
    bool isListShown(ListSide side) const;
    // Ticks the side's option as the program. When it was not ticked, its click handler runs as a
    // user's click would run it, but within this call: its error ends the caller's handler.
    void tickListOption(ListSide side);

    // The two arrangements, and the list boxes' horizontal extent: the widest entry plus 2 pixels.
    void EnterFullScreenLayout();
    void RestoreNormalLayout();
    void FitListExtent(ListSide side);
    // True while the full-screen arrangement stands (a show or the full view).
    bool fullScreenArranged() const { return fullScreen_; }

    // While a scan runs, the commands that change or replace the lists are disabled.
    bool scanRunning() const { return scanRunning_; }
    void setScanRunning(bool running);

    // --- Long loops (the show, the folder scan) run inside their handler and pump events. While
    // one runs, a close request stores the position (FormClose), sets closeRequested and is
    // otherwise ignored; the loop ends at its next check, and the window closes once the last loop
    // is over.
    class LongLoopGuard {
      public:
        explicit LongLoopGuard(TForm1& form);
        ~LongLoopGuard();
        LongLoopGuard(const LongLoopGuard&) = delete;
        LongLoopGuard& operator=(const LongLoopGuard&) = delete;

      private:
        TForm1& form_;
    };
    bool closeRequested() const { return closeRequested_; }
    // A close request from the system (the end of the session, a `kill`): the same as the close
    // button's, and it ends the program whatever is open. Every dialog open is cancelled and no
    // new one opens, so a handler waiting for an answer goes on as if the user had cancelled.
    void closeForTheSystem();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // --- Handlers of this window (form1.cpp, form1_layouts.cpp).
    void FormCreate();
    // Stores the window position. Throws the settings write error.
    void FormClose();
    // Runs on every key-down the window itself receives (never for a key a focused control got).
    void FormKeyDown();
    void ZaderjkaChange();
    void Knopka_AboutClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void My_FotkaDblClick();
    void CenterEditText(QLineEdit* edit);

    // --- The show's handlers (form1_show.cpp).
    void BitBtn1Click();
    // The pause-release rule; FormKeyDown runs it first, before its Escape branch (which queries
    // Escape only while the full view stands).
    void PauseReleaseRule();

    // --- The catalogue's handlers (form1_catalogue.cpp).
    void AddPhotosClick();
    void List_Unviewed_PhotosClick();
    void List_Viewed_PhotosClick();
    // A key went down in a list box (press: which one); the catalogue decides on it with the
    // key-state query, so a Delete held down counts whichever key goes down.
    void List_Unviewed_PhotosKeyDown(KeyDown press);
    void List_Viewed_PhotosKeyDown(KeyDown press);
    void DelStatistikClick();
    // A list box took the focus: a Delete pressed elsewhere is not for its entries.
    void forgetDeletePressedElsewhere();

    using Handler = void (TForm1::*)();
    void buildControls();
    // The names a screen reader gives the controls.
    void nameControls();
    void wireHandlers();
    // Runs a handler from a signal: its error is shown by the default error handler.
    void dispatch(Handler handler);
    // Changes a control as the program. The handler the change sets off (a changed text, a changed
    // state) runs within this call, so its error reaches the caller; an equal text or state runs
    // nothing, as Qt raises no signal for it.
    void setTextAsProgram(QLineEdit* edit, const QString& text, Handler handler);
    void setCheckedAsProgram(QCheckBox* box, bool checked, Handler handler);
    QCheckBox* listOption(ListSide side) const;
    Handler listOptionClick(ListSide side) const;
    QLineEdit* counter(Counter which) const;
    void checkBoxClick(ListSide side);
    // SavedTop and SavedLeft from the frame's place, and where the client lies inside the frame.
    void savePosition();
    // Steps shared by both ways into the full-screen arrangement: border, state, colours, fill.
    void applyFullScreenStyle();
    void placePanelAsDesigned();
    void fillWithPanel();
    void focusFirstTabStop();

    // When the full view hides a control: with the lists, before the window goes full screen, or
    // with the commands, after it. A show hides every hidden control before.
    enum class FullViewHide { Never, First, Last };
    // What a control does beyond its own handler.
    struct ControlRole {
        QWidget* control;
        FullViewHide fullScreen;  // hidden by both full-screen arrangements unless Never
        bool lockedDuringScan;    // disabled while a scan runs
        bool counter;             // shows a number and is never enabled
    };
    // The controls that can take the focus, with their roles, in the designed tab order.
    std::array<ControlRole, 13> controlRoles() const;
    // Sets every control's enabled state from the window's members; the one place it is set.
    void updateControls();
    void hideControl(QWidget* control);
    void setWindowColor(bool black);

    // --- Controls, named as designed. Positions are client pixels of the form surface. What each
    // does in the arrangements, during a scan and in the tab order is in controlRoles().
    QPushButton* AddPhotos = nullptr;         // "add photos": asks for a folder and scans it
    QPushButton* MyStart = nullptr;           // "start": runs the show
    QLabel* Label1 = nullptr;                 // caption of the delay box
    QLineEdit* Zaderjka = nullptr;            // the delay box: seconds each photo stays on screen
    QLabel* Label4 = nullptr;                 // unit after the delay box ("sec.")
    QPushButton* DelStatistik = nullptr;      // "clear statistics": empties both lists
    ListBox* List_Unviewed_Photos = nullptr;  // the unviewed side's list box
    QFrame* Panel1 = nullptr;                 // the frame around the photo; fills the full screen
    PhotoView* My_Fotka = nullptr;            // the photo view inside Panel1
    ListBox* List_Viewed_Photos = nullptr;    // the viewed side's list box
    QCheckBox* CheckBox1 = nullptr;  // the unviewed side's option: show its list in its box
    QLabel* Label2 = nullptr;        // caption of the unviewed counter
    QLineEdit* Edit1 = nullptr;      // the unviewed counter: photos not seen yet
    QLabel* Label1_1 = nullptr;      // hint carrier beneath Edit1 (a disabled box shows no hint)
    QLabel* Label5 = nullptr;        // caption of the shown-this-run counter
    QLineEdit* Edit3 = nullptr;      // the shown-this-run counter: photos shown since start-up
    QLabel* Label3_3 = nullptr;      // hint carrier beneath Edit3
    QPushButton* Knopka_About = nullptr;  // "about": opens the about box
    QCheckBox* CheckBox2 = nullptr;       // the viewed side's option: show its list in its box
    QLabel* Label3 = nullptr;             // caption of the viewed counter
    QLineEdit* Edit2 = nullptr;           // the viewed counter: photos seen over all shows
    QLabel* Label2_2 = nullptr;           // hint carrier beneath Edit2

    FormState state_;
    std::string settingsFile_;
    // Started before the controls are built at the latest; FormCreate takes the lists.
    ListsReadAhead listsReadAhead_;
    TAboutBox* aboutBox_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* surface_ = nullptr;  // the form's client surface; labels are drawn on it
    QPoint clientOffset_;         // the client's corner inside the frame when the place was saved
    QWidget* lockedFocus_ = nullptr;  // the control that held the focus when a scan locked it
    bool fullScreen_ = false;
    bool closeRequested_ = false;
    bool closingAfterLoop_ = false;
    bool scanRunning_ = false;
    // The counters' texts: while a scan runs, each is set at most once per display frame.
    std::array<PacedText*, 3> counterTexts_{};  // children of the counters
    int longLoops_ = 0;
    int hintHidePauseMs_ = 2500;
};

}  // namespace vantoro
