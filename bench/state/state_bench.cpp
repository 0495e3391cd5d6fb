// The stored state at collection size (100,000 photos), each measured against a plain reference
// doing the least the same job needs, in the same run. The "vs_reference" counter is our time
// divided by the reference's; the reference's own time is the "reference_ms" counter.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/file_io.h"
#include "state/listed_in_file.h"
#include "state/photo_list.h"

namespace vantoro {
namespace {

constexpr int kEntries = 100000;

std::string photoPath(int i) {
    return "/home/user/Photos/" + std::to_string(2000 + i % 20) + "/Trip " +
           std::to_string(i % 300) + "/IMG_" + std::to_string(100000 + i) + ".JPG";
}

// A scratch working folder holding a 100,000-entry list file, made once for the whole run.
struct Collection {
    std::string folder;
    std::vector<std::string> entries;
    std::vector<std::string> queries;  // half listed (in other letter case), half not

    Collection() {
        std::string pattern = std::filesystem::temp_directory_path() / "vantoro-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        std::filesystem::current_path(folder);
        for (int i = 0; i < kEntries; ++i) entries.push_back(photoPath(i));
        for (int i = 0; i < kEntries; ++i) {
            std::string query = photoPath(i % 2 == 0 ? i : kEntries + i);
            for (char& c : query)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            queries.push_back(query);
        }
        PhotoList list;
        for (const std::string& entry : entries) list.add(entry);
        list.saveToFile(kUnviewedListFile);
    }
    ~Collection() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Collection& collection() {
    static Collection instance;
    return instance;
}

using Clock = std::chrono::steady_clock;

template <typename Work>
double secondsOf(Work&& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs ours and the reference once per iteration, alternating which goes first so that neither
// always meets a warm or a cold page cache, and reports the ratio of the sums.
template <typename Ours, typename Reference>
void compare(benchmark::State& state, Ours&& ours, Reference&& reference) {
    double oursTotal = 0;
    double referenceTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursTime = 0;
        if (oursFirst) {
            oursTime = secondsOf(ours);
            referenceTotal += secondsOf(reference);
        } else {
            referenceTotal += secondsOf(reference);
            oursTime = secondsOf(ours);
        }
        oursFirst = !oursFirst;
        oursTotal += oursTime;
        state.SetIterationTime(oursTime);
    }
    state.counters["vs_reference"] = oursTotal / referenceTotal;
    state.counters["reference_ms"] =
        1000 * referenceTotal / static_cast<double>(state.iterations());
}

// 100,000 membership tests against an unchanged 100,000-entry file. The file is touched before
// each round so that every round pays for reading it once, as a scan does.
void BM_IsListedInFile(benchmark::State& state) {
    Collection& c = collection();
    auto touch = [] { ::utimensat(AT_FDCWD, kUnviewedListFile, nullptr, 0); };
    compare(
        state,
        [&] {
            touch();
            int listed = 0;
            for (const std::string& query : c.queries) listed += IsListedInFile(1, query);
            benchmark::DoNotOptimize(listed);
        },
        [&] {
            touch();
            PhotoList list;
            list.loadFromFile(kUnviewedListFile);
            std::unordered_set<std::string> set;
            for (std::string_view entry : list.entries()) set.emplace(entry);
            int listed = 0;
            for (const std::string& query : c.queries) listed += set.count(query) != 0;
            benchmark::DoNotOptimize(listed);
        });
}
BENCHMARK(BM_IsListedInFile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Saving a 100,000-entry list against one write and one flush of the same bytes.
void BM_SaveList(benchmark::State& state) {
    Collection& c = collection();
    PhotoList list;
    for (const std::string& entry : c.entries) list.add(entry);
    const std::string bytes = formatListText(c.entries);
    compare(
        state, [&] { list.saveToFile("saved.txt"); },
        [&] {
            int fd = ::open("reference.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
                std::abort();
            }
            ::fsync(fd);
            ::close(fd);
        });
}
BENCHMARK(BM_SaveList)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Loading a 100,000-entry list against reading the file whole and splitting it at line feeds.
void BM_LoadList(benchmark::State& state) {
    collection();
    compare(
        state,
        [&] {
            PhotoList list;
            list.loadFromFile(kUnviewedListFile);
            benchmark::DoNotOptimize(list.count());
        },
        [&] {
            int fd = ::open(kUnviewedListFile, O_RDONLY | O_CLOEXEC);
            struct stat info {};
            ::fstat(fd, &info);
            std::string text(static_cast<size_t>(info.st_size), '\0');
            if (::read(fd, text.data(), text.size()) != info.st_size) std::abort();
            ::close(fd);
            std::vector<std::string> lines;
            const char* p = text.data();
            const char* end = p + text.size();
            while (p < end) {
                const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
                const char* stop = lf ? lf : end;
                lines.emplace_back(p, stop > p && stop[-1] == '\r' ? stop - 1 : stop);
                p = lf ? lf + 1 : end;
            }
            benchmark::DoNotOptimize(lines.size());
        });
}
BENCHMARK(BM_LoadList)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace vantoro
