// Processor time of a show's pause: the real main window offscreen, in the show's full-screen
// arrangement, paused for the Pause key and released after 10 seconds by a key event posted to the
// window, which runs the release rule in the window's key handler. Counter: "cpu_per_wall", the
// process's user and system time during the pause divided by the pause's wall time (1 would be a
// whole core kept busy).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/form1.h"
#include "app/form1_ports.h"
#include "platform/qt/dialogs.h"
#include "show/pause.h"

namespace vantoro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPauseMs = 10'000;

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_PauseProcessorTime(benchmark::State& run) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantoro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::string folder = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // The folder has no start picture or lists: the window opens all the same, and its boxes are
    // not wanted here.
    setDialogHookForTests([](const DialogCall&, std::string*) { return true; });

    auto form = std::make_unique<TForm1>(folder + "/Options.ini");
    form->show();
    form->EnterFullScreenLayout();
    QApplication::processEvents();
    Form1ShowWindow window(*form);

    double ratio = 0;
    for (auto _ : run) {
        form->state().PauseKeyMode = true;
        QTimer::singleShot(kPauseMs, form.get(), [&form] {
            QCoreApplication::postEvent(
                form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
            QCoreApplication::postEvent(
                form.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        });
        const Clock::time_point start = Clock::now();
        const double processorStart = processorSeconds();
        Infinity_Pause(window, form->state());
        const double processor = processorSeconds() - processorStart;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (form->state().PauseActive || wall * 1000 < kPauseMs) std::abort();
        ratio = processor / wall;
    }
    run.counters["cpu_per_wall"] = benchmark::Counter(ratio);

    form.reset();
    setDialogHookForTests({});
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_PauseProcessorTime)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantoro
