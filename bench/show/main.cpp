// The show's benchmarks run the real main window offscreen. The application lives in main, as in
// the program: one kept past main's end (a function's static) would be torn down among the exit
// handlers, after the toolkit's own globals it still uses, such as the list of input devices its
// pointing device leaves when deleted with it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
