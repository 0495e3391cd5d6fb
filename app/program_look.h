#pragma once
// The program's look, shared by both windows: the style (hint timing), the window font, the system
// colours of the design mapped to palette roles, and the icon.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>

class QApplication;
class QWidget;

namespace vantoro {

// The design's font was 11 pixels high; Liberation Sans at these pixel sizes fits every caption.
inline constexpr char kFontFamily[] = "Liberation Sans";
inline constexpr int kWindowFontPixels = 11;
inline constexpr int kStartButtonFontPixels = 19;
inline constexpr int kAboutFontPixels = 13;

inline constexpr int kHintShowDelayMs = 500;

// Sets the style, the window font, the palette, the program's name and icon on the application.
void prepareApplication(QApplication& app);

QFont programFont(int pixelSize, bool bold = false);

// The design's system colours.
QColor infoBackground();  // clInfoBk
QColor buttonFace();      // clBtnFace
QColor windowText();      // clWindowText
// clHotLight: the classic link colour, apart from the resting blue of the links.
inline QColor hotLight() {
    return {0x00, 0x66, 0xCC};
}
inline QColor pureRed() {
    return {255, 0, 0};
}
inline QColor pureBlue() {
    return {0, 0, 255};
}

// Paints a widget's own background in colour (and its text in textColour when given).
void setBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// The program's icon at 16, 24, 32, 48, 64, 96, 128 and 256 pixels, each size read from the artwork
// when it is first asked for (app/file_icon.h).
QIcon programIcon();
// The about box's picture of the program.
QPixmap programPicture();

}  // namespace vantoro
