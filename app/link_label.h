#pragma once
// A label that reports clicks, pointer moves over it and the pointer leaving it, for the about
// box's links.

#include <QLabel>

namespace vantoro {

class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

  signals:
    void clicked();
    void pointerMoved();
    void pointerLeft();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace vantoro
