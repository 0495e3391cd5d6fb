// One show cycle at collection size: 100,000 entries in each list, against the two list saves
// alone in the same run. The photo is not decoded (the window's load does nothing), so what is
// measured is the show's own work around the saves: the pick, the existence check, the list moves,
// the counters and a delay of 0 that ends at its first pass. Counters: "vs_saves" is the cycle's
// time divided by the saves', "saves_ms" the saves' own time.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "show/random_pick.h"
#include "show/show_run.h"
#include "state/form_state.h"
#include "state/photo_list.h"

namespace vantoro {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kEntries = 100000;

// Escape is reported from its second query on: the first cycle runs, its delay ends at the first
// pass and the next cycle ends the show.
class OneCycleKeys : public KeyStateQuery {
  public:
    bool isKeyReported(VirtualKey key) override {
        return key == VirtualKey::Escape && ++escapeQueries_ >= 2;
    }
    void reset() { escapeQueries_ = 0; }

  private:
    int escapeQueries_ = 0;
};

class BenchWindow : public ShowWindow {
  public:
    OneCycleKeys keyboard;
    uint64_t counter = 0;

    KeyStateQuery& keys() override { return keyboard; }
    void pumpEvents() override {}
    void waitForEvents() override {}
    void sleepMs(int) override {}
    int64_t wallClockMs() override { return 0; }
    uint64_t performanceCounter() override { return counter; }
    bool closeRequested() const override { return false; }
    void loadPhoto(const std::string&) override {}
    void useBoxFilter() override {}
    std::string counterText(Counter counter) const override { return counters.at(counter); }
    void setCounterText(Counter counter, const std::string& text) override {
        counters[counter] = text;
    }
    std::string delayText() const override { return "0"; }
    void enterFullScreenLayout() override {}
    void restoreNormalLayout() override {}
    bool isListShown(ListSide) const override { return false; }
    void fillBox(ListSide, const PackedEntries&) override {}
    void fitListExtent(ListSide) override {}
    int boxCount(ListSide) const override { return 0; }
    std::string boxItemText(ListSide, int) const override { return {}; }
    void selectBoxItem(ListSide, int) override {}
    void focusBox(ListSide) override {}
    void showMessage(std::string_view) override { std::abort(); }
    void showError(std::string_view) override { std::abort(); }
    void beep() override {}

    std::map<Counter, std::string> counters = {{Counter::Unviewed, std::to_string(kEntries)},
                                               {Counter::Viewed, std::to_string(kEntries)},
                                               {Counter::ShownThisRun, "0"}};
};

void BM_ShowCycle(benchmark::State& run) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantoro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::string folder = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    FormState state;
    for (int i = 0; i < kEntries; ++i) {
        state.UnviewedList.add(folder + "/Фото/" + std::to_string(2000 + i % 20) + "/IMG_" +
                               std::to_string(100000 + i) + ".JPG");
        state.ViewedList.add("/media/archive/Фото/" + std::to_string(2000 + i % 20) + "/DSC_" +
                             std::to_string(100000 + i) + ".JPG");
    }
    state.UnviewedList.saveToFile(kUnviewedListFile);
    state.ViewedList.saveToFile(kViewedListFile);
    std::filesystem::create_directories(folder + "/Фото");
    for (int year = 2000; year < 2020; ++year) {
        std::filesystem::create_directory(folder + "/Фото/" + std::to_string(year));
    }

    BenchWindow window;
    double cycleSeconds = 0;
    double savesSeconds = 0;
    for (auto _ : run) {
        // The picked photo must exist; only that one file is made.
        window.counter = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(run.iterations() + 1);
        const int position = randomPick(window.counter, state.UnviewedList.count());
        const std::string photo = state.UnviewedList.get(position);
        std::ofstream(photo, std::ios::binary) << "x";
        window.keyboard.reset();

        Clock::time_point start = Clock::now();
        RunShow(window, state);
        const double cycle = secondsSince(start);
        run.SetIterationTime(cycle);
        cycleSeconds += cycle;
        if (state.ViewedList.get(state.ViewedList.count() - 1) != photo) std::abort();

        // Back as it was, so that every cycle works on lists of the same size.
        state.ViewedList.remove(state.ViewedList.count() - 1);
        state.UnviewedList.add(photo);
        std::filesystem::remove(photo);

        start = Clock::now();
        state.ViewedList.saveToFile(kViewedListFile);
        state.UnviewedList.saveToFile(kUnviewedListFile);
        savesSeconds += secondsSince(start);
    }

    run.counters["saves_ms"] =
        benchmark::Counter(savesSeconds * 1000, benchmark::Counter::kAvgIterations);
    run.counters["vs_saves"] = benchmark::Counter(cycleSeconds / savesSeconds);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_ShowCycle)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantoro
