/*
 * Sets up how the application looks and supplies its font, colours, icon and picture.
 * prepareApplication installs the style first, because the palette is then taken from it. The
 * colour functions read the application's palette at each call, so they follow the one in force;
 * the two setters change a copy of one widget's palette and hand it back.
 */
#include "app/program_look.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>
#include <vector>

#include "app/file_icon.h"
#include "platform/qt/dialogs.h"

// The artwork lives in a static library; its resources are registered by hand.
static void registerArtwork() {
    // The macro declares a function, so it has to be expanded outside any namespace. Both
    // functions that open the artwork call this first, so neither relies on the other having run.
    Q_INIT_RESOURCE(vantoro);
}

namespace vantoro {

namespace {

// Hints appear after the pointer has rested half a second.
class ProgramStyle : public QProxyStyle {
  public:
    explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kHintShowDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

QFont programFont(int pixelSize, bool bold) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QColor infoBackground() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}
QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}
QColor windowText() {
    return QApplication::palette().color(QPalette::WindowText);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A plain child widget does not fill its own background unless told to, so the palette change
    // alone would not show.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    // The disabled group is left as it is, so a disabled widget keeps its own text colour.
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

QIcon programIcon() {
    registerArtwork();
    std::vector<IconFile> files;
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
        files.push_back({QStringLiteral(":/vantoro/icon-%1.png").arg(size), QSize(size, size)});
    }
    return iconFromFiles(files);
}

QPixmap programPicture() {
    registerArtwork();
    return QPixmap(QStringLiteral(":/vantoro/program_picture.jpg"));
}

void prepareApplication(QApplication& app) {
    // The proxy style owns the Fusion style it wraps, and the application owns the proxy.
    app.setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    app.setPalette(app.style()->standardPalette());
    app.setFont(programFont(kWindowFontPixels));
    app.setApplicationName(applicationTitle());
    app.setDesktopFileName(QStringLiteral("vantoro"));
    app.setWindowIcon(programIcon());
}

}  // namespace vantoro
