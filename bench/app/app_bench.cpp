// Program start to the first painted window, as the user meets it: a whole process, with two list
// files of the benchmark's argument entries each (100,000 and 1,000,000) and both list options on,
// against the same start with empty list files, in the same run and alternating. The "vs_reference"
// counter is the full start's time divided by the empty one's; the empty start's own time is
// "reference_ms". "peak_MiB" and "reference_peak_MiB" are the processes' largest resident sizes.
//
// The process measured is this executable started again with "--start-up-once FOLDER FD": it brings
// the program up the way its own entry does and, at the first paint of both list boxes, reports on
// the pipe FD and ends. The time runs from the start of the process to that report.
//
// BM_WindowIconToFirstPaint isolates the program's icon: a process that opens a plain window of the
// main window's size with the icon given as the program gives it (to the application and to the
// window), against the same process and window without an icon, alternating. "vs_reference" is the
// time with the icon divided by the time without; "reference_ms" the time without. The window
// system asks for what it shows: offscreen, nothing; on X11 (QT_QPA_PLATFORM=xcb with a DISPLAY),
// every size for _NET_WM_ICON.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/form1.h"
#include "app/list_box.h"
#include "app/lists_read_ahead.h"
#include "app/program_look.h"
#include "state/photo_list.h"

namespace vantoro {
namespace {

constexpr char kStartUpOnce[] = "--start-up-once";
constexpr char kWindowOnce[] = "--window-once";

std::string photoPath(int i) {
    return "/home/user/Фото/" + std::to_string(2000 + i % 20) + "/Поездка " +
           std::to_string(i % 300) + "/IMG_" + std::to_string(100000 + i) + ".JPG";
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A working folder with the start picture, both list files and a settings file with both list
// options on.
struct WorkFolder {
    std::filesystem::path path;

    explicit WorkFolder(int entries) {
        std::string pattern = std::filesystem::temp_directory_path() / "vantoro-app-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(90, 120, 160));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
        writeFile(path / "Start_Image.jpg", jpeg.toStdString());
        std::vector<std::string> unviewed, viewed;
        for (int i = 0; i < entries; ++i) unviewed.push_back(photoPath(i));
        for (int i = 0; i < entries; ++i) viewed.push_back(photoPath(entries + i));
        writeFile(path / kUnviewedListFile, formatListText(unviewed));
        writeFile(path / kViewedListFile, formatListText(viewed));
        writeFile(path / "Options.ini",
                  "[Nastroyki]\r\nNot_Viewed_Photos_Enable=1\r\nViewed_Photos_Enable=1\r\n");
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Sees the first paint of a widget.
class PaintWatch : public QObject {
  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The measured process: program start in folder, ended at the first paint of both boxes. Reports
// "1" when both boxes show their lists, "0" otherwise.
[[noreturn]] void startUpOnce(char* program, const char* folder, int report) {
    std::filesystem::current_path(folder);
    const std::string settingsFile = (std::filesystem::path(folder) / "Options.ini").string();
    ListsReadAhead lists(settingsFile);
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);
    prepareApplication(app);
    TForm1 form(settingsFile, std::move(lists));
    TAboutBox about;
    form.setAboutBox(&about);
    PaintWatch unviewed, viewed;
    form.listBox(ListSide::Unviewed).viewport()->installEventFilter(&unviewed);
    form.listBox(ListSide::Viewed).viewport()->installEventFilter(&viewed);
    form.show();
    while (!unviewed.painted || !viewed.painted) QApplication::processEvents();
    const bool shown = form.isListShown(ListSide::Viewed) &&
                       form.listBox(ListSide::Viewed).count() == form.state().ViewedList.count();
    // The largest resident size this program image reached, in KiB; the fork that started it and
    // any image before an exec do not count.
    long peakKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peakKiB = std::atol(line.c_str() + 6);
    }
    const std::string outcome = (shown ? "1 " : "0 ") + std::to_string(peakKiB) + "\n";
    if (::write(report, outcome.data(), outcome.size()) != static_cast<ssize_t>(outcome.size())) {
        std::_Exit(1);
    }
    // The start is over; tearing the process down is not part of it.
    std::_Exit(0);
}

// The measured process of the icon's case: a plain window of the main window's size, with the
// program's icon ("icon") or none ("plain"), ended at its first paint. Reports "1" when the window
// has the icon it should.
[[noreturn]] void windowOnce(char* program, const char* variant, int report) {
    const bool withIcon = std::strcmp(variant, "icon") == 0;
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);
    QWidget window;
    window.setFixedSize(807, 402);
    // As the program does: prepareApplication gives the application the icon, TForm1 its window.
    if (withIcon) {
        app.setWindowIcon(programIcon());
        window.setWindowIcon(programIcon());
    }
    PaintWatch paint;
    window.installEventFilter(&paint);
    window.show();
    while (!paint.painted) QApplication::processEvents();
    const bool right = window.windowIcon().availableSizes().size() == (withIcon ? 8 : 0);
    const std::string outcome = right ? "1 0\n" : "0 0\n";
    if (::write(report, outcome.data(), outcome.size()) != static_cast<ssize_t>(outcome.size())) {
        std::_Exit(1);
    }
    std::_Exit(0);
}

struct StartUp {
    double seconds;
    double peakMiB;
};

// Runs this executable again with the arguments, which make it report on the pipe whose number
// ends them: seconds from the start of the process to its report, and the process's largest
// resident size.
StartUp timeProcess(std::vector<std::string> arguments) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int report[2];
    if (::pipe(report) != 0) std::abort();
    arguments.push_back(std::to_string(report[1]));
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(report[1]);
    // The first byte ends the time; the peak that follows it is read after.
    char outcome = 0;
    const ssize_t got = ::read(report[0], &outcome, 1);
    const auto end = std::chrono::steady_clock::now();
    std::string rest;
    char chunk[64];
    for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) > 0;) rest.append(chunk, n);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != 1 || outcome != '1') {
        std::fprintf(stderr, "the start-up %s %s failed\n", arguments[0].c_str(),
                     arguments[1].c_str());
        std::abort();
    }
    return {std::chrono::duration<double>(end - begin).count(), std::atof(rest.c_str()) / 1024.0};
}

// Runs one start in folder: seconds from the start of the process to its first painted window, and
// the process's largest resident size.
StartUp timeStartUp(const WorkFolder& folder) {
    return timeProcess({kStartUpOnce, folder.path.string()});
}

void BM_StartUpToFirstPaint(benchmark::State& state) {
    // Made once per size: the library calls this function again for every round of iterations.
    static std::map<int64_t, std::unique_ptr<WorkFolder>> folders;
    std::unique_ptr<WorkFolder>& made = folders[state.range(0)];
    if (!made) made = std::make_unique<WorkFolder>(static_cast<int>(state.range(0)));
    const WorkFolder& full = *made;
    static const WorkFolder empty(0);
    timeStartUp(empty);  // the first start pays for the file system cache
    timeStartUp(full);
    double reference = 0;
    double measured = 0;
    double referencePeak = 0;
    double peak = 0;
    for (auto _ : state) {
        const StartUp plain = timeStartUp(empty);
        reference += plain.seconds;
        referencePeak = std::max(referencePeak, plain.peakMiB);
        const StartUp listed = timeStartUp(full);
        measured += listed.seconds;
        peak = std::max(peak, listed.peakMiB);
        state.SetIterationTime(listed.seconds);
    }
    state.counters["reference_ms"] = reference / static_cast<double>(state.iterations()) * 1e3;
    state.counters["vs_reference"] = measured / reference;
    state.counters["peak_MiB"] = peak;
    state.counters["reference_peak_MiB"] = referencePeak;
}
BENCHMARK(BM_StartUpToFirstPaint)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

void BM_WindowIconToFirstPaint(benchmark::State& state) {
    auto open = [](const char* variant) { return timeProcess({kWindowOnce, variant}).seconds; };
    open("plain");  // the first start pays for the file system cache
    open("icon");
    double reference = 0;
    double measured = 0;
    for (auto _ : state) {
        reference += open("plain");
        const double seconds = open("icon");
        measured += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["reference_ms"] = reference / static_cast<double>(state.iterations()) * 1e3;
    state.counters["vs_reference"] = measured / reference;
}
BENCHMARK(BM_WindowIconToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace vantoro

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && std::strcmp(argv[1], vantoro::kStartUpOnce) == 0) {
        vantoro::startUpOnce(argv[0], argv[2], std::atoi(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], vantoro::kWindowOnce) == 0) {
        vantoro::windowOnce(argv[0], argv[2], std::atoi(argv[3]));
    }
    // The working folders are written with Qt's JPEG writer.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
