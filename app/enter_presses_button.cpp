#include "app/enter_presses_button.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vantoro {

namespace {

class EnterPressesButton : public QObject {
  public:
    explicit EnterPressesButton(QPushButton* button) : QObject(button), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter comes with the keypad modifier; any other modifier is a shortcut.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // The press runs the button's handler at once, modal loops included, as a click does.
        button_->click();
        return true;
    }

  private:
    QPushButton* button_;
};

}  // namespace

void pressOnEnter(QPushButton* button) {
    button->installEventFilter(new EnterPressesButton(button));
}

}  // namespace vantoro
