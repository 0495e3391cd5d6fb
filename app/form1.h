#pragma once
// The main window: every control of the designed form as a public member with its design name, the
// window-wide state, and every handler as a public method with its documented name.
//
// Handlers may throw; the signal wiring runs each of them inside runHandler, so no error crosses
// Qt's event loop. Tests call handlers directly and see their errors.
//
// Where the handlers live: this window's own (start-up, close, layouts, delay box, check boxes,
// about box) in form1.cpp and form1_layouts.cpp; the show's in form1_show.cpp; the catalogue's in
// form1_catalogue.cpp.

#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <string>

#include "state/form_state.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vantoro {

class ListBox;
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
    TForm1();
    ~TForm1() override;

    // The about box Knopka_AboutClick shows; made after this window (program start).
    void setAboutBox(TAboutBox* box) { aboutBox_ = box; }
    TAboutBox* aboutBox() const { return aboutBox_; }

    const std::string& settingsFile() const { return settingsFile_; }

    // --- Controls, named as designed. Positions are client pixels of the form surface.
    QPushButton* AddPhotos = nullptr;
    QPushButton* MyStart = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Zaderjka = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* DelStatistik = nullptr;
    ListBox* List_Unviewed_Photos = nullptr;
    QFrame* Panel1 = nullptr;
    PhotoView* My_Fotka = nullptr;
    ListBox* List_Viewed_Photos = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1_1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label3_3 = nullptr;
    QPushButton* Knopka_About = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2_2 = nullptr;

    // The state the handlers of every subsystem share.
    FormState state;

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

    // --- Window operations other subsystems use.
    void CenterEditText(QLineEdit* edit);
    void EnterFullScreenLayout();
    void RestoreNormalLayout();
    // Horizontal scroll extent of the box: its widest entry plus 2 pixels.
    void FitListExtent(ListBox* box);

    // --- The show's handlers (form1_show.cpp).
    void BitBtn1Click();
    // The pause-release rule; FormKeyDown runs it first, before its Escape branch.
    void PauseReleaseRule();

    // --- The catalogue's handlers (form1_catalogue.cpp).
    void AddPhotosClick();
    void List_Unviewed_PhotosClick();
    void List_Viewed_PhotosClick();
    void List_Unviewed_PhotosKeyDown();
    void List_Viewed_PhotosKeyDown();
    void DelStatistikClick();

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
    int runningLongLoops() const { return longLoops_; }

    // Runs a change the program makes to its controls (a text, a check box's state). Handlers the
    // change sets off run at once, as a user's change would run them, but their first error is
    // raised here, after the change, so it ends the caller's handler instead of being shown on its
    // own.
    void runProgramChange(const std::function<void()>& change);

    // True while the full-screen arrangement stands (a show or the full view).
    bool fullScreenArranged() const { return fullScreen_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildControls();
    // Runs a handler from a signal: its error is shown, or kept for runProgramChange.
    void dispatch(void (TForm1::*handler)());
    void wireHandlers();
    void checkBoxClick(QCheckBox* box, const char* key, const PhotoList& list, ListBox* listBox);
    // SavedTop and SavedLeft from the frame's place, and where the client lies inside the frame.
    void savePosition();
    // Steps shared by both ways into the full-screen arrangement: border, state, colours, fill.
    void applyFullScreenStyle();
    void placePanelAsDesigned();
    void fillWithPanel();
    void focusFirstTabStop();
    // The designed tab order of the controls that can take the focus.
    std::array<QWidget*, 13> tabOrder() const;
    void hideControl(QWidget* control);
    void setWindowColor(bool black);

    std::string settingsFile_;
    TAboutBox* aboutBox_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* surface_ = nullptr;  // the form's client surface; labels are drawn on it
    QPoint clientOffset_;         // the client's corner inside the frame when the place was saved
    bool fullScreen_ = false;
    bool sizeableFrame_ = false;
    bool closeRequested_ = false;
    bool closingAfterLoop_ = false;
    int longLoops_ = 0;
    int hintHidePauseMs_ = 2500;
    int programChanges_ = 0;
    std::exception_ptr programChangeError_;
};

}  // namespace vantoro
