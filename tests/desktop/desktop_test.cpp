#include "tests/desktop/desktop_test.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <map>
#include <vector>

namespace vantoro::desktop {

void DesktopTest::TearDown() {
    if (!HasFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    program.keepWhatFailed(name);
}

std::string DesktopTest::photo(const std::string& name, Rgb colour, const fs::path& folder) const {
    const fs::path target = folder.empty() ? program.work() / "photos" : folder;
    fs::create_directories(target);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(colour.red, colour.green, colour.blue));
    const fs::path path = target / name;
    image.save(QString::fromStdString(path.string()), "PNG");
    return path.string();
}

std::string DesktopTest::photo(const std::string& name, const QImage& image) const {
    const fs::path target = program.work() / "photos";
    fs::create_directories(target);
    const fs::path path = target / name;
    image.save(QString::fromStdString(path.string()), "PNG");
    return path.string();
}

void DesktopTest::settings(const std::vector<std::string>& lines) const {
    std::string text = "[Nastroyki]\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    program.writeSettings(text);
}

DesktopTest::Row DesktopTest::row(const QRect& box, int index) const {
    const QPoint topLeft = program.at({box.left() + 3, box.top() + 2 + index * form::kItemHeight});
    const QImage shot = session.grab(QRect(topLeft, QSize(box.width() - 24, form::kItemHeight)));
    std::map<QRgb, int> counts;
    bool dark = false;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb value = shot.pixel(x, y);
            ++counts[value];
            if (qGray(value) < 96) dark = true;
        }
    }
    QRgb common = 0;
    int most = 0;
    for (auto [value, count] : counts) {
        if (count > most) {
            most = count;
            common = value;
        }
    }
    if ((common & 0xFFFFFF) != 0xFFFFFF) return Row::Selected;
    return dark ? Row::Text : Row::Empty;
}

void DesktopTest::expectCentred(WindowId window) const {
    // The window manager frames a window a moment after it maps, and a window mapped again may be
    // seen for a moment at the place its new frame was first made: the place it settles at counts.
    const auto offCentre = [&] {
        return (session.frameRect(window).center() - session.screen().center()).manhattanLength();
    };
    waitUntil([&] { return session.frameRect(window) != session.clientRect(window); }, 2s);
    waitUntil([&] { return offCentre() <= 2; }, 2s);
    const QPoint centre = session.frameRect(window).center();
    EXPECT_LE(offCentre(), 2) << "centre at " << centre.x() << "," << centre.y();
}

bool DesktopTest::rowShows(const QRect& box, int index, Row look) const {
    return waitUntil([&] { return row(box, index) == look; }, 3s);
}

namespace {

struct TextBand {
    int top, bottom, left, right;
};

// The bands of rows with dark pixels of a box's picture, top to bottom.
std::vector<TextBand> textBands(const QImage& shot) {
    std::vector<TextBand> bands;
    for (int y = 0; y < shot.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) >= 96) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            TextBand& band = bands.back();
            band.bottom = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    return bands;
}

}  // namespace

std::string DesktopTest::selectedText(WindowId box) {
    // The box's text and its OK button's caption are bands of rows with dark pixels; the text's
    // bands come first.
    const QRect area = session.clientRect(box);
    std::vector<TextBand> bands;
    // A box is mapped a moment before it is painted: its text and button are there once two bands
    // are.
    waitUntil([&] {
        bands = textBands(session.grab(area));
        return bands.size() >= 2;
    });
    if (bands.size() < 2) return "";
    bands.pop_back();
    int right = 0;
    for (const TextBand& band : bands) right = std::max(right, band.right);
    const TextBand& first = bands.front();
    const TextBand& last = bands.back();
    session.drag(area.topLeft() + QPoint(first.left, (first.top + first.bottom) / 2),
                 area.topLeft() + QPoint(right + 4, (last.top + last.bottom) / 2));
    // The selection is the box's once it has handled the drag.
    std::string text;
    waitUntil([&] {
        text = session.primarySelection();
        return !text.empty();
    });
    return text;
}

bool DesktopTest::holdUntil(unsigned long keysym, const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
    session.keyDown(keysym);
    const bool held = waitUntil(condition, timeout);
    session.keyUp(keysym);
    return held;
}

}  // namespace vantoro::desktop
