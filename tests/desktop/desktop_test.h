#pragma once
// The base of every desktop test: a private X server with a window manager, one run of the program
// on it, solid-colour photos whose colour the photo view's centre shows, and a look at the list
// boxes' rows on the screen.

#include <gtest/gtest.h>

#include <string>

#include "tests/desktop/program_run.h"
#include "tests/desktop/x_session.h"

namespace vantoro::desktop {

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kBlack{0, 0, 0};

class DesktopTest : public ::testing::Test {
  protected:
    explicit DesktopTest(ServerOptions options = {}) : session(options), program(session) {}

    // A failing test leaves a screenshot of the screen as it was at the end.
    void TearDown() override;

    // Writes a 64 x 48 PNG photo of one colour into the working folder's "photos" folder (or the
    // folder given) and returns its full path.
    std::string photo(const std::string& name, Rgb colour, const fs::path& folder = {}) const;
    // Writes the image as a PNG photo into the working folder's "photos" folder.
    std::string photo(const std::string& name, const QImage& image) const;

    // The settings file: section "Nastroyki" with the given lines.
    void settings(const std::vector<std::string>& lines) const;

    // What a list box row looks like on the screen: empty (the box's white alone), text, or
    // selected (mostly the highlight colour).
    enum class Row { Empty, Text, Selected };
    Row row(const QRect& box, int index) const;
    // Waits for the row to look so (a window just rearranged paints a moment later).
    bool rowShows(const QRect& box, int index, Row look) const;

    // The text of a message box as the user selects it with the mouse: a drag from the start of its
    // first line to the end of its last (the lines joined by "\n"); empty when nothing was
    // selected.
    std::string selectedText(WindowId box);

    // Holds a key down until the condition holds (at most the timeout): a key the program samples
    // between its steps has to be down when it looks.
    bool holdUntil(unsigned long keysym, const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = 10s);

    // The window's frame stands in the middle of the screen (to a pixel or two of rounding).
    void expectCentred(WindowId window) const;

    bool fullScreen() const { return program.client() == session.screen(); }

    XSession session;
    ProgramRun program;
};

}  // namespace vantoro::desktop
