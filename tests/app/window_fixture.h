#pragma once
// A prepared working folder for the main window: the start picture, the two list files and a
// settings file, all in a temporary folder that is the working folder while the test runs. Errors
// the program would show in a box are collected instead.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "form_controls.h"
#include "tests/scratch_folder.h"

namespace vantoro::testing {

class WindowTest : public ::testing::Test {
  protected:
    WindowTest();
    ~WindowTest() override;

    std::string path(const std::string& name) const { return folder_ / name; }
    std::string settingsPath() const { return path("Options.ini"); }

    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    bool exists(const std::string& name) const;
    void remove(const std::string& name) const;

    // The settings file's text: "[Nastroyki]" followed by the given "Key=Value" lines.
    void writeSettings(const std::vector<std::string>& lines) const;
    // A stored value, or nullopt when the settings file or the key is not there.
    std::optional<std::string> stored(const std::string& key) const;
    // Makes the settings file read-only. Only an ordinary user is refused by that; see
    // runsUnprivileged.
    void lockSettings() const;

    // The list files of the prepared folder.
    void writeLists(const std::vector<std::string>& unviewed,
                    const std::vector<std::string>& viewed) const;

    std::unique_ptr<TForm1> startWindow();

    // Errors shown by the default error handler, after its full-stop rule.
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    ScratchFolder folder_;
    std::vector<std::string> errors_;
};

// Root passes every permission check, so a test that needs a refused write reruns itself as an
// ordinary user in a child process. True when this process is root and the rerun has been done (its
// outcome is already checked); the caller then returns.
bool rerunUnprivileged();

// A small JPEG for the start picture.
std::string smallJpeg();

}  // namespace vantoro::testing
