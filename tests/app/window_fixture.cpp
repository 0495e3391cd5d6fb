/*
 * Prepares a folder for tests of the main window and replaces the program's dialogs with a hook
 * that answers them and keeps error texts. The constructor writes the start picture and two empty
 * lists but no settings file, so a test that needs one calls writeSettings. startWindow then opens
 * the form on that path, and stored reads values back from it. A free function reruns the current
 * test without root rights.
 */
#include "window_fixture.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/profile.h"
#include "platform/qt/dialogs.h"
#include "state/photo_list.h"
#include "state/settings.h"

namespace vantoro::testing {

namespace {

// Only its presence counts, not its value: the child carries it and so does not fork again.
constexpr char kUnprivilegedMark[] = "VANTORO_APP_TESTS_UNPRIVILEGED";

}  // namespace

WindowTest::WindowTest() {
    writeFile("Start_Image.jpg", smallJpeg());
    writeLists({}, {});
    setDialogHookForTests([this](const DialogCall& call, std::string*) {
        if (call.kind == DialogCall::Kind::Error) errors_.push_back(call.text);
        return true;
    });
}

WindowTest::~WindowTest() {
    // The hook holds this, so it has to go before errors_ is destroyed.
    setDialogHookForTests({});
}

void WindowTest::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string WindowTest::readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    // A missing file also reads as an empty string; exists tells the two apart.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WindowTest::exists(const std::string& name) const {
    return std::filesystem::exists(path(name));
}

void WindowTest::remove(const std::string& name) const {
    std::filesystem::remove(path(name));
}

void WindowTest::writeSettings(const std::vector<std::string>& lines) const {
    std::string text = "[Nastroyki]\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    writeFile("Options.ini", text);
}

std::optional<std::string> WindowTest::stored(const std::string& key) const {
    // An empty default would look the same as a key stored with an empty value.
    const std::string absent = "\001absent";
    std::string value = readProfileString(kSettingsSection, key, absent, settingsPath());
    if (value == absent) return std::nullopt;
    return value;
}

void WindowTest::lockSettings() const {
    ::chmod(settingsPath().c_str(), 0444);
}

void WindowTest::writeLists(const std::vector<std::string>& unviewed,
                            const std::vector<std::string>& viewed) const {
    writeFile(kUnviewedListFile, formatListText(unviewed));
    writeFile(kViewedListFile, formatListText(viewed));
}

std::unique_ptr<TForm1> WindowTest::startWindow() {
    return std::make_unique<TForm1>(settingsPath());
}

bool rerunUnprivileged() {
    if (::geteuid() != 0 || std::getenv(kUnprivilegedMark) != nullptr) return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // Everything the child needs is made before the fork: after it, only exec.
    std::vector<std::string> environment = {std::string(kUnprivilegedMark) + "=1",
                                            "QT_QPA_PLATFORM=offscreen", "HOME=/tmp"};
    // The prefixes include the equals sign, so HOME=/root is dropped but HOMEPAGE=x would be kept.
    // The first two names are replaced by the entries above.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("HOME=", 0) != 0 &&
            entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
            environment.push_back(entry);
        }
    }
    // These pointers lead into the strings of environment, which must not grow or change from here
    // on.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "app_tests";
    std::string filterArgument = filter;
    char* argv[] = {program.data(), filterArgument.data(), nullptr};

    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        // The user id goes last, because without root the process could no longer change its
        // groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(3);
        }
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The printed status is the raw wait value: exit code 3 shows as 768 and 4 as 1024.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the unprivileged rerun failed (exit status " << status << ")";
    return true;
}

std::string smallJpeg() {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

}  // namespace vantoro::testing
