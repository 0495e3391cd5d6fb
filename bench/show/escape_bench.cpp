// How soon a short press of Escape ends a show of camera-sized photos: the real main window
// offscreen, a show of 24-megapixel JPEGs, and Escape pressed for 30 ms (a key-down and, 30 ms
// later, a key-up posted to the window from another thread, as the window system delivers them) at
// a moment of the show picked at random: in a load, in the pump after it or in the delay. The
// time from the key-down to the show's end is divided by one load of the same photo in the show's
// full-screen arrangement, measured in the same run right before each try (the median of three).
// Counters: "end_per_load_max" and "end_per_load_mean" over the tries, "load_ms" the median
// reference.
// The argument is the delay in seconds.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/form1.h"
#include "app/form1_ports.h"
#include "platform/qt/dialogs.h"
#include "show/show_run.h"
#include "state/photo_list.h"

namespace vantoro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTries = 10;
constexpr int kEntries = 40;
constexpr auto kPress = std::chrono::milliseconds(30);

double msOf(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// A 6000 x 4000 photo of strong noise around a tint, as much to decode as a camera's photo.
void writeNoisyPhoto(const std::filesystem::path& path, QRgb tint) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    uint32_t state = 0x9E3779B9u ^ tint;
    const auto noisy = [&state](int base) {
        state = state * 1664525u + 1013904223u;
        return std::clamp(base + static_cast<int>(state >> 25) - 64, 0, 255);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(noisy(qRed(tint)), noisy(qGreen(tint)), noisy(qBlue(tint)));
    }
    if (!image.save(QString::fromStdString(path.string()), "JPG", 95)) std::abort();
}

void BM_EscapeToShowEnd(benchmark::State& run) {
    const int delaySeconds = static_cast<int>(run.range(0));
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantoro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path folder = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // Should a box come up, it is answered at once.
    setDialogHookForTests([](const DialogCall&, std::string*) { return true; });
    QImage start(64, 48, QImage::Format_RGB32);
    start.fill(Qt::gray);
    if (!start.save("Start_Image.jpg", "JPG")) std::abort();

    const std::vector<std::filesystem::path> files = {folder / "a.jpg", folder / "b.jpg"};
    std::thread other(writeNoisyPhoto, files[1], qRgb(64, 192, 64));
    writeNoisyPhoto(files[0], qRgb(192, 64, 64));
    other.join();
    std::vector<std::string> entries;
    for (int i = 0; i < kEntries; ++i) {
        std::filesystem::path entry = folder / ("photo_" + std::to_string(i) + ".jpg");
        std::filesystem::create_hard_link(files[i % 2], entry);
        entries.push_back(entry.string());
    }
    std::ofstream(kUnviewedListFile, std::ios::binary) << formatListText(entries);
    std::ofstream(kViewedListFile, std::ios::binary) << "";
    std::ofstream("Options.ini", std::ios::binary)
        << "[Nastroyki]\r\nZaderjka=" << delaySeconds << "\r\n";

    auto form = std::make_unique<TForm1>((folder / "Options.ini").string());
    form->show();
    form->activateWindow();
    QApplication::processEvents();

    // The reference: one load in the show's arrangement, the median of three, made afresh before
    // every try, as the machine's other work comes and goes.
    const auto oneLoad = [&form, &files] {
        form->EnterFullScreenLayout();
        QApplication::processEvents();
        Form1ShowWindow window(*form);
        std::vector<Clock::duration> loads;
        for (int i = 0; i < 3; ++i) {
            const Clock::time_point start = Clock::now();
            window.loadPhoto(files[i % 2].string());
            window.useBoxFilter();
            loads.push_back(Clock::now() - start);
        }
        form->RestoreNormalLayout();
        QApplication::processEvents();
        std::sort(loads.begin(), loads.end());
        return loads[1];
    };

    std::mt19937 random(20261218 + delaySeconds);
    std::vector<double> perLoad;
    std::vector<double> loadsMs;
    for (auto _ : run) {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const Clock::duration load = oneLoad();
            loadsMs.push_back(msOf(load));
            const auto cycle = load + std::chrono::seconds(delaySeconds);
            const auto offset = std::chrono::duration_cast<Clock::duration>(
                cycle * std::uniform_real_distribution<double>(0.05, 1.5)(random));
            QWindow* target = form->windowHandle();
            std::atomic<int64_t> pressedAt{0};
            // Made here: an event made on another thread would make the toolkit's keyboard device
            // there.
            auto* down = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            auto* up = new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            const Clock::time_point started = Clock::now();
            std::thread presser([&] {
                std::this_thread::sleep_until(started + offset);
                pressedAt = Clock::now().time_since_epoch().count();
                QCoreApplication::postEvent(target, down);
                std::this_thread::sleep_for(kPress);
                QCoreApplication::postEvent(target, up);
            });
            Form1ShowWindow window(*form);
            startShow(window, form->state());
            const Clock::time_point ended = Clock::now();
            presser.join();
            QApplication::processEvents();
            const Clock::time_point pressed{Clock::duration(pressedAt.load())};
            if (ended < pressed) {
                // The show ended before the press: only when it ran out of photos, which a lost
                // press would make it do.
                run.SkipWithError("the show ended before the press");
                break;
            }
            perLoad.push_back(msOf(ended - pressed) / msOf(load));
            if (form->state().UnviewedList.count() < 4) {
                run.SkipWithError("the shows ran out of photos: an Escape was lost");
                break;
            }
        }
    }
    if (!perLoad.empty()) {
        double sum = 0;
        for (double value : perLoad) sum += value;
        run.counters["end_per_load_max"] = *std::max_element(perLoad.begin(), perLoad.end());
        run.counters["end_per_load_mean"] = sum / static_cast<double>(perLoad.size());
    }
    if (!loadsMs.empty()) {
        std::sort(loadsMs.begin(), loadsMs.end());
        run.counters["load_ms"] = loadsMs[loadsMs.size() / 2];
    }

    form.reset();
    setDialogHookForTests({});
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_EscapeToShowEnd)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantoro
