#include "view/photo_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "view/photo_loader.h"

namespace vantoro {

PhotoView::PhotoView(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted on each paint, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PhotoView::loadPhotoByPath(const std::string& path) {
    // Some failures leave the picture changed (a white JPEG, the rows of a cut-off bitmap), and the
    // view must show what the picture now holds, so the fit is dropped on every way out.
    try {
        vantoro::loadPhotoByPath(path, picture_);
    } catch (...) {
        pictureChanged();
        throw;
    }
    pictureChanged();
}

void PhotoView::setUpResampler() {
    filter_ = ScalingFilter::Box;
    pictureChanged();
}

void PhotoView::setViewColor(ViewColor color) {
    color_ = color;
    update();
}

void PhotoView::pictureChanged() {
    fitted_ = FittedPicture{};  // its memory is not kept while the view waits for its next paint
    fittedStale_ = true;
    update();
}

void PhotoView::paintEvent(QPaintEvent*) {
    // The size is compared rather than tracked through resize events, which Qt can repeat with
    // the same size (for a widget drawn before it is shown, for one).
    if (fittedStale_ || fittedSize_ != size()) {
        fitted_ = fitIntoView(picture_, width(), height(), filter_);
        fittedSize_ = size();
        fittedStale_ = false;
    }
    // The button face is looked up at every paint, so a change of the system's colours shows.
    const QColor colour =
        color_ == ViewColor::Black ? QColor(Qt::black) : palette().color(QPalette::Button);
    QPainter painter(this);
    paintFitted(painter, rect(), fitted_, colour);
}

void PhotoView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

}  // namespace vantoro
