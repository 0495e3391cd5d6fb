#include "view/qt/photo_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "view/core/photo_loader.h"

namespace vantoro {

PhotoView::PhotoView(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted on each paint, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PhotoView::showPhoto(const std::string& path) {
    // The fit for the view's present size is worked out beside the decoding, so the photo is ready
    // to show when the load ends. Some failures leave the picture changed (a white JPEG, the rows
    // of a cut-off bitmap), and the view must show what the picture now holds, so the fit is
    // dropped on every way out but success.
    const QSize device = deviceSize();
    FittedPicture fitted;
    try {
        fitted = loadAndFit(path, picture_, device.width(), device.height(), filter_, &fileBuffer_);
    } catch (...) {
        pictureChanged();
        throw;
    }
    pictureChanged();
    setFitted(std::move(fitted), device);
}

void PhotoView::useBoxFilter() {
    // Another box filter in place of one draws the same: the fit stands.
    if (filter_ == ScalingFilter::Box) {
        update();
        return;
    }
    filter_ = ScalingFilter::Box;
    pictureChanged();
}

void PhotoView::setFitted(FittedPicture fitted, QSize device) {
    fittedImage_ = QImage();
    fitted_ = std::move(fitted);
    fittedSize_ = device;
    fittedStale_ = false;
    const Picture& picture = fitted_.picture;
    if (!picture.empty()) {
        fittedImage_ = QImage(picture.bits(), picture.width(), picture.height(),
                              static_cast<qsizetype>(picture.bytesPerLine()), QImage::Format_RGB32);
    }
}

void PhotoView::setViewColour(ViewColour colour) {
    colour_ = colour;
    update();
}

void PhotoView::pictureChanged() {
    // Its memory is not kept while the view waits for its next paint.
    fittedImage_ = QImage();
    fitted_ = FittedPicture{};
    fittedStale_ = true;
    update();
}

QRect PhotoView::deviceArea() const {
    const qreal ratio = devicePixelRatioF();
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const QPoint topLeft = (QPointF(origin) * ratio).toPoint();
    const QPoint end = (QPointF(origin + QPoint(width(), height())) * ratio).toPoint();
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

void PhotoView::paintEvent(QPaintEvent*) {
    // The photo is fitted into the view's size in device pixels and drawn one to one onto them, so
    // a scaled screen shows it as sharp as the screen allows; "never enlarged" is one photo pixel
    // to one device pixel. The size is compared rather than tracked through resize events, which
    // Qt can repeat with the same size (for a widget drawn before it is shown, for one), and which
    // a move to a screen of another scale does not send.
    const QRect deviceRect = deviceArea();
    const QSize device = deviceRect.size();
    if (fittedStale_ || fittedSize_ != device) {
        fittedImage_ = QImage();  // the memory of the old fit goes before the new one is made
        fitted_ = FittedPicture{};
        setFitted(fitIntoView(picture_, device.width(), device.height(), filter_), device);
    }
    // The button face is looked up at every paint, so a change of the system's colours shows.
    const QColor colour =
        colour_ == ViewColour::Black ? QColor(Qt::black) : palette().color(QPalette::Button);
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);  // painting in device pixels from here on
    // From the device pixel the view's area begins at: its origin times the scale may fall
    // between two.
    const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    painter.translate(QPointF(deviceRect.topLeft()) - origin);
    const QRect area(QPoint(0, 0), device);
    if (fittedImage_.isNull()) {
        painter.fillRect(area, colour);
        return;
    }
    const FitRect& rect = fitted_.rect;
    const QRect target(rect.left, rect.top, rect.width, rect.height);
    for (const QRect& free : QRegion(area).subtracted(QRegion(target)))
        painter.fillRect(free, colour);
    painter.drawImage(target.topLeft(), fittedImage_);
}

void PhotoView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

}  // namespace vantoro
