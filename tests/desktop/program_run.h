#pragma once
// One run of the built program on a private X server, in a folder of its own: the executable with
// its settings file beside it, a working folder with the start picture and the two list files, and
// a home folder (the trash lives there). The test prepares the files, starts the program, acts on
// it through the server only, and reads the results from the files and the screen.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/desktop/x_session.h"

namespace vantoro::desktop {

namespace fs = std::filesystem;

inline constexpr char kUnviewedFile[] = "Not_Viewed_Photos.txt";
inline constexpr char kViewedFile[] = "Viewed_Photos.txt";
inline constexpr char kMainCaption[] = "Vantoro v1.0 (beta)";
// The caption of the program's own message and error boxes: its executable's name.
inline constexpr char kBoxCaption[] = "vantoro";

// Where things are in the main window, in client pixels of the designed form.
namespace form {
inline constexpr QSize kClientSize{807, 402};
inline constexpr QPoint kAddPhotos{122, 20};
inline constexpr QPoint kMyStart{402, 20};
inline constexpr QPoint kDelStatistik{688, 20};
inline constexpr QPoint kPhotoCentre{239 + 5 + 158, 40 + 5 + 158};
inline constexpr QPoint kCheckBox1{16, 384};
inline constexpr QPoint kCheckBox2{584, 384};
inline constexpr QPoint kKnopkaAbout{499, 385};
inline constexpr QRect kUnviewedBox{5, 40, 230, 330};
inline constexpr QRect kViewedBox{573, 40, 230, 330};
inline constexpr int kItemHeight = 13;
// The middle of entry `row` of a list box (the box's frame is 2 pixels).
inline QPoint entry(const QRect& box, int row) {
    return {box.left() + 40, box.top() + 2 + row * kItemHeight + kItemHeight / 2};
}
}  // namespace form

class ProgramRun {
  public:
    explicit ProgramRun(XSession& session);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // --- Before the start.
    const fs::path& work() const { return work_; }
    const fs::path& home() const { return home_; }
    fs::path settingsFile() const { return bin_ / "Options.ini"; }
    // The freedesktop trash of the run's home.
    fs::path trashFiles() const { return home_ / ".local/share/Trash/files"; }
    void writeSettings(const std::string& text) const;
    void writeList(const char* name, const std::vector<std::string>& paths) const;
    // Adds "NAME=value" to the program's environment.
    void addEnvironment(std::string assignment) { environment_.push_back(std::move(assignment)); }
    // Starts the program from `folder` instead of the run's own executable folder: a folder the
    // test made show that one (a bind mount), so the program sees itself installed there.
    void startFrom(fs::path folder) { startFrom_ = std::move(folder); }
    // Runs the program on a screen scaled by the factor (QT_SCALE_FACTOR): designed pixels are
    // that many device pixels.
    void scaleBy(double factor);

    // The run's own folder (the program's log is there).
    const fs::path& root() const { return root_; }

    // Starts the program and waits until its main window is mapped and painted.
    void start();
    pid_t pid() const { return pid_; }
    // Waits for the program to end by itself; false when it did not within the timeout.
    bool waitForExit(std::chrono::milliseconds timeout = 10s);
    // How the program ended, once waitForExit saw it end: true when it returned from its main (exit
    // status 0), false when a signal ended it or it failed.
    bool endedCleanly() const { return endedCleanly_; }
    // Sends the program a signal, as the system or the session does (SIGTERM, SIGHUP).
    void signal(int number) const;
    // Kills the program (SIGKILL), as a crash or the system would end it: it cleans nothing up.
    void kill();
    // Starts one more copy of the program in this run's folders (its log is another.log) and waits
    // for it to end by itself: its exit status, or -1 when it was still running after the timeout
    // (it is killed then).
    int runAnotherCopy(std::chrono::milliseconds timeout = 15s);

    // --- The main window.
    WindowId mainWindow() const { return mainWindow_; }
    QRect client() const { return session_.clientRect(mainWindow_); }
    QRect frame() const { return session_.frameRect(mainWindow_); }
    // A point given in the designed form's client pixels, on the screen.
    QPoint at(QPoint designed) const;
    void clickAt(QPoint designed) { session_.click(at(designed)); }
    // The colour of the photo view's centre, in either arrangement.
    Rgb photoCentre() const;
    // Waits until the photo view's centre shows the colour.
    bool waitForPhoto(Rgb colour, std::chrono::milliseconds timeout = 10s) const;

    // --- Other windows of the program, by caption.
    bool hasWindow(const std::string& caption) const;
    // Waits for a window with the caption; 0 when none came.
    WindowId waitForWindow(const std::string& caption,
                           std::chrono::milliseconds timeout = 10s) const;
    bool waitUntilGone(const std::string& caption, std::chrono::milliseconds timeout = 10s) const;
    // Whether a window with the caption came up within the span, for a window that must not come:
    // the span is the test's own and is not stretched as deadlines are.
    bool comesUpWithin(const std::string& caption, std::chrono::milliseconds span) const;

    // --- Results.
    std::vector<std::string> list(const char* name) const;
    // The value of a key of the settings file (or of the file given), or "" when absent.
    std::string setting(const std::string& key, const fs::path& file = {}) const;
    // Names of the files in the trash.
    std::vector<std::string> trashed() const;

    // Keeps a screenshot and the program's output in the failed tests' folder, named after the
    // test.
    void keepWhatFailed(const std::string& name) const;

  private:
    // Starts a copy of the program in this run's folders with its output in the log.
    pid_t launch(const fs::path& log) const;

    XSession& session_;
    fs::path root_, bin_, work_, home_;
    fs::path startFrom_;  // empty: bin_
    std::vector<std::string> environment_;
    double scale_ = 1;
    pid_t pid_ = -1;
    bool endedCleanly_ = false;
    WindowId mainWindow_ = 0;
};

}  // namespace vantoro::desktop
