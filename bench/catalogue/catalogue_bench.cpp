// The catalogue at collection size, in the real main window offscreen.
//
// AddPhotos: adding a tree of 100,000 photo files in 20 levels of folders, with 100,000 other
// entries in the viewed list file, against `find` listing the same tree in the same run. Counters:
// "vs_find" is the add's time divided by find's, "find_ms" find's own time, "pump_share" the part
// of the add spent in the event pump that follows every photo file.
//
// AddNoPhotos: adding a tree of the same shape whose 100,000 files are no photos (raw files, side
// cars, notes, in 1,000 folders), against `find` over it: the walk alone, with the pump it makes at
// every folder and every few hundred entries. Same counters.
//
// FillAndFit: filling a list box with 100,000 entries and fitting its horizontal extent.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/form1_ports.h"
#include "app/list_box.h"
#include "catalogue/add_photos.h"
#include "platform/qt/beep.h"
#include "platform/qt/dialogs.h"
#include "state/photo_list.h"

namespace vantoro {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kTopFolders = 50;
constexpr int kLevels = 20;
constexpr int kFilesPerFolder = 100;  // 50 x 20 folders x 100 = 100,000 photo files
constexpr int kViewedEntries = 100000;

// A scratch working folder with the photo tree, the list files and the start picture, made once for
// the whole run; the main window opened on it.
struct Collection {
    std::string folder;
    std::string tree;
    std::string otherTree;  // the same shape, no photos
    std::string chosen;     // what the folder dialog answers
    std::unique_ptr<TForm1> window;

    Collection() {
        std::string pattern = std::filesystem::temp_directory_path() / "vantoro-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        tree = folder + "/Photos";
        otherTree = folder + "/Documents";
        chosen = tree;
        std::filesystem::current_path(folder);
        makeTree(tree, {".jpg", ".JPG", ".jpeg", ".png", ".gif", ".bmp"});
        makeTree(otherTree, {".CR2", ".xmp", ".txt", ".NEF", ".pdf", ".tif"});

        std::string viewed;
        for (int i = 0; i < kViewedEntries; ++i) {
            viewed += "/media/archive/Фото/" + std::to_string(2000 + i % 20) + "/IMG_" +
                      std::to_string(100000 + i) + ".JPG\r\n";
        }
        std::ofstream(kViewedListFile, std::ios::binary) << viewed;
        std::ofstream(kUnviewedListFile, std::ios::binary);
        QImage start(64, 48, QImage::Format_RGB32);
        start.fill(Qt::darkGray);
        start.save("Start_Image.jpg", "JPG");

        setBeepHookForTests([] {});
        setDialogHookForTests([this](const DialogCall& call, std::string* chosen) {
            if (call.kind != DialogCall::Kind::Folder) return true;
            *chosen = this->chosen;
            return true;
        });
        window = std::make_unique<TForm1>(folder + "/Options.ini");
        window->show();
        QCoreApplication::processEvents();
    }
    ~Collection() {
        window.reset();
        setDialogHookForTests({});
        setBeepHookForTests({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void makeTree(const std::string& tree, const std::vector<std::string>& extensions) {
        for (int top = 0; top < kTopFolders; ++top) {
            std::string level = tree + "/Album " + std::to_string(top);
            for (int depth = 0; depth < kLevels; ++depth) {
                if (depth > 0) level += "/day " + std::to_string(depth);
                std::filesystem::create_directories(level);
                for (int i = 0; i < kFilesPerFolder; ++i) {
                    std::string name =
                        level + "/IMG_" + std::to_string(i) + extensions[i % extensions.size()];
                    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd < 0) std::abort();
                    ::close(fd);
                }
            }
        }
    }
};

// Made at the first benchmark that needs it, and ended by main while the application still stands:
// its window cannot outlive the application.
std::unique_ptr<Collection>& collectionSlot() {
    static std::unique_ptr<Collection> instance;
    return instance;
}

Collection& collection() {
    std::unique_ptr<Collection>& slot = collectionSlot();
    if (!slot) slot = std::make_unique<Collection>();
    return *slot;
}

double timeFind(const std::string& tree) {
    const std::string command = "find '" + tree + "' > /dev/null";
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) std::abort();
    return secondsSince(start);
}

// The real window's catalogue interface, with the time spent in the event pump added up, or with
// the pump left out.
class PumpTimingWindow : public Form1CatalogueWindow {
  public:
    PumpTimingWindow(TForm1& form, bool pump) : Form1CatalogueWindow(form), pump_(pump) {}
    void pumpEvents() override {
        if (!pump_) return;
        const Clock::time_point start = Clock::now();
        Form1CatalogueWindow::pumpEvents();
        pumpSeconds += secondsSince(start);
    }
    double pumpSeconds = 0;

  private:
    bool pump_;
};

void runAdd(benchmark::State& state, const std::string& tree, int photos, bool pump) {
    Collection& c = collection();
    c.chosen = tree;
    timeFind(tree);  // both start from a warm directory cache
    double findSeconds = 0;
    double addSeconds = 0;
    double pumpSeconds = 0;
    for (auto _ : state) {
        findSeconds += timeFind(tree);

        PumpTimingWindow window(*c.window, pump);
        TForm1::LongLoopGuard loop(*c.window);
        const Clock::time_point start = Clock::now();
        addPhotos(window, c.window->state());
        const double seconds = secondsSince(start);
        addSeconds += seconds;
        pumpSeconds += window.pumpSeconds;
        state.SetIterationTime(seconds);
        if (c.window->state().UnviewedList.count() != photos) {
            state.SkipWithError("the add did not find every photo");
        }
    }
    state.counters["find_ms"] = 1000 * findSeconds / state.iterations();
    state.counters["vs_find"] = addSeconds / findSeconds;
    if (pump) state.counters["pump_share"] = pumpSeconds / addSeconds;
}

void runAdd(benchmark::State& state, bool pump) {
    runAdd(state, collection().tree, kTopFolders * kLevels * kFilesPerFolder, pump);
}

void AddPhotos(benchmark::State& state) {
    runAdd(state, true);
}
BENCHMARK(AddPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void AddNoPhotos(benchmark::State& state) {
    runAdd(state, collection().otherTree, 0, true);
}
BENCHMARK(AddNoPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void AddPhotosWithoutPump(benchmark::State& state) {
    runAdd(state, false);
    QCoreApplication::processEvents();  // the box's layout, outside the measurement
}
BENCHMARK(AddPhotosWithoutPump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void FillAndFit(benchmark::State& state) {
    Collection& c = collection();
    std::vector<std::string> entries;
    for (int i = 0; i < kTopFolders * kLevels * kFilesPerFolder; ++i) {
        entries.push_back("/home/user/Фото/" + std::to_string(2000 + i % 20) + "/Поездка " +
                          std::to_string(i % 300) + "/IMG_" + std::to_string(100000 + i) + ".JPG");
    }
    ListBox* box = &c.window->listBox(ListSide::Viewed);
    for (auto _ : state) {
        box->clearEntries();
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        box->fillFrom(entries);
        c.window->FitListExtent(ListSide::Viewed);
        QCoreApplication::processEvents();  // the box's repaint is part of what the user waits for
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["extent_px"] = box->horizontalExtent();
}
BENCHMARK(FillAndFit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vantoro

// The application lives in main, as in the program: one kept past main's end (a function's static)
// would be torn down among the exit handlers, after the toolkit's own globals it still uses, such
// as the list of input devices its pointing device leaves when deleted with it.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vantoro::collectionSlot().reset();
    return 0;
}
