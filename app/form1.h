#pragma once
// The main window. Its controls keep their designed names (each is also its object name) and its
// handlers their documented names; both are the window's own, as are the signal wiring and the
// layouts. What each control is, where it lies and what it does beyond its handler is its row of
// the control table (app/form1_controls.h). What the show, the catalogue and the tests may use is
// the public interface below, named by purpose.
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

#include "app/form1_controls.h"
#include "app/lists_read_ahead.h"
#include "ports/window_port.h"
#include "state/form_state.h"
#include "state/list_side.h"

class QScrollArea;

namespace vantoro {

class PacedText;
class TAboutBox;

// The controls are members of Form1Controls, each built as its row of kForm1Controls says
// (app/form1_controls.h).
class TForm1 : public QWidget, private Form1Controls {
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
    // A close request from the system (the end of the session, a `kill`), or one to the window
    // while a dialog waits: the same as the close button's, and it ends the program whatever is
    // open. Every dialog open is cancelled and no new one opens, so a handler waiting for an
    // answer goes on as if the user had cancelled.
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
    // The show's pause-release rule over the application's keyboard; FormKeyDown runs it first,
    // before its Escape branch (which queries Escape only while the full view stands).
    void releasePauseOnKeyDown();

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
    // Builds the controls as kForm1Controls says.
    void buildControls();
    // The names and descriptions a screen reader gives the controls.
    void nameControls();
    // The control a row of kForm1Controls describes.
    QWidget* control(const ControlRow& row) const;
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

    // What a control does beyond its own handler, as its row says.
    struct ControlRole {
        QWidget* control;
        FullViewHide fullScreen;  // hidden by both full-screen arrangements unless Never
        bool lockedDuringScan;    // disabled while a scan runs
        bool counter;             // shows a number and is never enabled
    };
    // The controls that can take the focus, with their roles, in the designed tab order.
    std::array<ControlRole, kForm1TabStops> controlRoles() const;
    // Sets every control's enabled state from the window's members; the one place it is set.
    void updateControls();
    void hideControl(QWidget* control);
    void setWindowColor(bool black);
    // The one place that sets how long the hints stay up: the check boxes' own and the counters'.
    void setHintHidePause(int ms);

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
    // How long a hint stays up; the toolkit's default until the window's creation sets its own.
    int hintHidePauseMs_ = 2500;
};

}  // namespace vantoro
