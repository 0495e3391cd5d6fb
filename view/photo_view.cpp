#include "view/photo_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantoro {

// Stand-in until the decoders land: shows only the view's colour.
PhotoView::PhotoView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PhotoView::loadPhotoByPath(const std::string&) {}

void PhotoView::setUpResampler() { update(); }

void PhotoView::setViewColor(ViewColor color) {
    color_ = color;
    update();
}

void PhotoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_ == ViewColor::Black ? QColor(Qt::black)
                                                        : palette().color(QPalette::Button));
}

void PhotoView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

}  // namespace vantoro
