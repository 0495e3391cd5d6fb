/*
 * Puts the list files, photo files and window counters into the state a show starts from, and
 * reads the list files back for the tests' checks.
 */
#include "tests/show/show_folder.h"

#include <filesystem>
#include <fstream>

#include "platform/core/file_io.h"
#include "state/photo_list.h"

namespace vantoro::testing {

void ShowFolderTest::SetUp() {
    // The stream in photo() creates a file but no folder, so this one must exist first.
    folder_.folder("photos");
}

std::string ShowFolderTest::photo(const std::string& name) {
    const std::string path = absentPhoto(name);
    // Not an image: the scripted window's loadPhoto does not open the file.
    std::ofstream(path, std::ios::binary) << "photo";
    return path;
}

std::string ShowFolderTest::absentPhoto(const std::string& name) const {
    return folder_ / ("photos/" + name);
}

void ShowFolderTest::writeList(const char* fileName, const std::vector<std::string>& entries) {
    saveFileSafely(fileName, formatListText(entries));
}

std::vector<std::string> ShowFolderTest::readList(const char* fileName) {
    return parseListText(readWholeFile(fileName));
}

void ShowFolderTest::prepareLists(const std::vector<std::string>& unviewed,
                                  const std::vector<std::string>& viewed) {
    writeList(kUnviewedListFile, unviewed);
    writeList(kViewedListFile, viewed);
    // The show takes its start from the counters, so they must agree with the files.
    window.counters[Counter::Unviewed] = std::to_string(unviewed.size());
    window.counters[Counter::Viewed] = std::to_string(viewed.size());
    window.counters[Counter::ShownThisRun] = "0";
    window.delay = "0";
}

}  // namespace vantoro::testing
