#pragma once
// A fixture for tests that run shows: a fresh temporary working folder (the list files are relative
// names), photo files in it, and the scripted window over the fixture's state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/form_state.h"
#include "tests/scratch_folder.h"
#include "tests/show/fake_show_window.h"

namespace vantoro::testing {

class ShowFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Creates a small file under the folder's "photos" and returns its full path.
    std::string photo(const std::string& name);
    // A full path under "photos" with no file.
    std::string absentPhoto(const std::string& name) const;

    static void writeList(const char* fileName, const std::vector<std::string>& entries);
    static std::vector<std::string> readList(const char* fileName);

    // Writes both list files and sets the counters as the window shows them after loading.
    void prepareLists(const std::vector<std::string>& unviewed,
                      const std::vector<std::string>& viewed);

    ScratchFolder folder_;
    FormState state;
    FakeShowWindow window{state};
};

}  // namespace vantoro::testing
