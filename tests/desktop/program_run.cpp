/*
 * Runs a copy of the program in a temporary folder tree and observes it from outside, through its
 * windows and pixels on the X server and the files it writes. The constructor lays out the
 * folders; start() launches the program and records the process id and main window that the later
 * queries rely on. Scale and extra environment are read at launch, so they have to be set before
 * start(). kill() and waitForExit() both collect the ended process and clear its id, after which
 * start() may run again in the same folders.
 */
#include "tests/desktop/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vantoro::desktop {

namespace {

// A file that is missing reads as empty, so list() then gives no entries and setting() an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

ProgramRun::ProgramRun(XSession& session) : session_(session) {
    std::string pattern = (fs::temp_directory_path() / "vantoro-desktop-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the pattern has to be a string of
    // our own.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    bin_ = root_ / "bin";
    work_ = root_ / "work";
    home_ = root_ / "home";
    for (const fs::path& folder : {bin_, work_, home_}) fs::create_directories(folder);
    // A copy of the program, so that its settings file beside it is this run's own.
    fs::copy_file(VANTORO_PROGRAM, bin_ / "vantoro");
    fs::copy_file(fs::path(VANTORO_ASSETS_FOLDER) / "Start_Image.jpg", work_ / "Start_Image.jpg");
    writeList(kUnviewedFile, {});
    writeList(kViewedFile, {});
}

ProgramRun::~ProgramRun() {
    // The program goes first, or it could still write into the folder while it is being removed.
    kill();
    std::error_code ignored;
    if (std::getenv("VANTORO_KEEP_DESKTOP_RUNS") == nullptr) fs::remove_all(root_, ignored);
}

void ProgramRun::writeSettings(const std::string& text) const {
    writeFile(settingsFile(), text);
}

void ProgramRun::writeList(const char* name, const std::vector<std::string>& paths) const {
    std::string text;
    // Every entry ends in CR LF, the last one too, and no entries make an empty file; list()
    // undoes exactly this.
    for (const std::string& path : paths) text += path + "\r\n";
    writeFile(work_ / name, text);
}

void ProgramRun::scaleBy(double factor) {
    scale_ = factor;
    // The program and at() must use the same factor, or clicks would miss their targets.
    addEnvironment("QT_SCALE_FACTOR=" + std::to_string(factor));
}

QPoint ProgramRun::at(QPoint designed) const {
    // At a scale of 1.5 the designed point (300, 395) lies 450 right of and 593 below the client
    // area's corner, as 592.5 rounds up.
    return client().topLeft() +
           QPoint(qRound(designed.x() * scale_), qRound(designed.y() * scale_));
}

pid_t ProgramRun::launch(const fs::path& log) const {
    const std::string program = ((startFrom_.empty() ? bin_ : startFrom_) / "vantoro").string();
    std::vector<std::string> environment{
        "DISPLAY=" + session_.displayName(),
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + home_.string(),
        "XDG_DATA_HOME=" + (home_ / ".local/share").string(),
        "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
        "XDG_CACHE_HOME=" + (home_ / ".cache").string(),
        "XDG_RUNTIME_DIR=" + root_.string(),
    };
    // Added last, because a later assignment of the same name replaces an earlier one: a test can
    // override the defaults above.
    environment.insert(environment.end(), environment_.begin(), environment_.end());
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // The kernel kills the program when the thread that started it ends, so an aborted test
        // run leaves none behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The desktop is the server's alone: nothing of the developer's session leaks in.
        for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                                 "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_QPA_PLATFORMTHEME",
                                 "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) {
            unsetenv(name);
        }
        // putenv keeps the pointer it is given, hence the copies, which are never freed. Coming
        // after the unsetenv calls, a test's own QT_SCALE_FACTOR or bus address survives.
        for (const std::string& assignment : environment) putenv(strdup(assignment.c_str()));
        // _exit skips the exit handlers and stream buffers inherited from the test process. The
        // codes tell the failures apart: 126 for the folder, 127 for a program that could not be
        // executed.
        if (chdir(work_.c_str()) != 0) _exit(126);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

void ProgramRun::start() {
    const fs::path log = root_ / "program.log";
    pid_ = launch(log);
    endedCleanly_ = false;
    mainWindow_ = 0;
    const bool shown = waitUntil([this] {
        const auto window = session_.windowTitled(pid_, kMainCaption);
        if (window) mainWindow_ = *window;
        return window.has_value();
    });
    // pid_ is already set here, so kill() can still end a program that never showed its window.
    if (!shown) throw std::runtime_error("the main window did not appear; see " + log.string());
    // Painted: the window's background is no longer black where a label-free part of it lies.
    waitUntil([this] { return session_.pixel(at({300, 395})) != Rgb{0, 0, 0}; }, 5s);
    // Focused, as the window manager focuses a new window: a user types once it is. Keys sent
    // before would go to whatever had the focus, which on a busy machine can be a while.
    waitUntil([this] { return session_.activeWindow() == mainWindow_; }, 2s);
}

void ProgramRun::kill() {
    // More than a shortcut: signalling process 0 would hit the test's own group, and -1 every
    // process it may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Blocks until the process is really gone, so its files no longer change once kill() returns,
    // and no zombie remains.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ProgramRun::runAnotherCopy(std::chrono::milliseconds timeout) {
    const pid_t other = launch(root_ / "another.log");
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the copy runs and its id once it has ended, which also
    // collects it.
    const bool ended =
        waitUntil([&] { return waitpid(other, &status, WNOHANG) == other; }, timeout);
    if (!ended) {
        ::kill(other, SIGKILL);
        waitpid(other, nullptr, 0);
        return -1;
    }
    // A copy that died of a signal gives -1, as one that ran out of time does, so 0 means that it
    // ended by itself and successfully.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProgramRun::waitForExit(std::chrono::milliseconds timeout) {
    int status = 0;
    const bool ended = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
    if (ended) {
        // The system may reuse a collected id, so it must not be signalled again. On a timeout the
        // id stays, and kill() still works.
        pid_ = -1;
        endedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ended;
}

void ProgramRun::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

Rgb ProgramRun::photoCentre() const {
    // Full screen (a monitor or the whole screen), the photo view is the whole window.
    const QRect area = client();
    // Any size other than the designed one times the scale is taken for full screen.
    if (area.size() != (QSizeF(form::kClientSize) * scale_).toSize()) {
        return session_.pixel(area.center());
    }
    return session_.pixel(at(form::kPhotoCentre));
}

bool ProgramRun::waitForPhoto(Rgb colour, std::chrono::milliseconds timeout) const {
    return waitUntil([&] { return photoCentre() == colour; }, timeout);
}

bool ProgramRun::hasWindow(const std::string& caption) const {
    return session_.windowTitled(pid_, caption).has_value();
}

WindowId ProgramRun::waitForWindow(const std::string& caption,
                                   std::chrono::milliseconds timeout) const {
    WindowId found = 0;
    waitUntil(
        [&] {
            const auto window = session_.windowTitled(pid_, caption);
            if (window) found = *window;
            return window.has_value();
        },
        timeout);
    // Still 0 when the time ran out without such a window.
    return found;
}

bool ProgramRun::waitUntilGone(const std::string& caption,
                               std::chrono::milliseconds timeout) const {
    return waitUntil([&] { return !hasWindow(caption); }, timeout);
}

bool ProgramRun::comesUpWithin(const std::string& caption, std::chrono::milliseconds span) const {
    return holdsWithin([&] { return hasWindow(caption); }, span);
}

std::vector<std::string> ProgramRun::list(const char* name) const {
    std::vector<std::string> entries;
    std::istringstream lines(readFile(work_ / name));
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at LF and leaves the CR. The final line end adds no entry, but a blank line
        // in between counts as an empty one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        entries.push_back(line);
    }
    return entries;
}

std::string ProgramRun::setting(const std::string& key, const fs::path& file) const {
    std::istringstream lines(readFile(file.empty() ? settingsFile() : file));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Matches only at the start of the line and with the equals sign: "Top" finds "Top=100"
        // and gives "100". The first match wins, and an absent key looks the same as an empty
        // value.
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

std::vector<std::string> ProgramRun::trashed() const {
    std::vector<std::string> names;
    std::error_code missing;
    // With the error code, a trash folder that does not exist yet gives an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(trashFiles(), missing)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is read in no particular order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

void ProgramRun::keepWhatFailed(const std::string& name) const {
    const fs::path folder = fs::path(VANTORO_DESKTOP_SHOTS);
    fs::create_directories(folder);
    // Shows the screen as it is now, so it has to be called before the program is killed.
    session_.grabScreen().save(QString::fromStdString((folder / (name + ".png")).string()));
    // What the program (and a second copy) wrote, which the run's folder takes with it.
    std::error_code missing;
    for (const char* log : {"program.log", "another.log"}) {
        fs::copy_file(root_ / log, folder / (name + "." + log),
                      fs::copy_options::overwrite_existing, missing);
    }
}

}  // namespace vantoro::desktop
