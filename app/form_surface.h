#pragma once
// The main window's client surface, the parent of every control. A key that a focused control does
// not use ends here: it never travels on to the window's own key-down handler.

#include <QKeyEvent>
#include <QWidget>

namespace vantoro {

class FormSurface : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
};

}  // namespace vantoro
