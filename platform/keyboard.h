#pragma once
// The key-state query: a key is reported when it is down now or has been pressed since the previous
// query of that key, wherever in the program that query was made. Each query uses up the key's
// pressed-since mark.

#include <QObject>

namespace vantoro {

enum class VirtualKey : int { Pause = 19, Escape = 27, Left = 37, Right = 39, Delete = 46 };

// What code that samples keys depends on, so that tests can script the answers.
class KeyStateQuery {
  public:
    virtual ~KeyStateQuery() = default;
    virtual bool isKeyReported(VirtualKey key) = 0;
};

// The real query: an application-wide event filter over Qt's key events. Focus loss of the
// application clears "down" (a key released elsewhere would otherwise stay down forever).
class ApplicationKeyboard : public QObject, public KeyStateQuery {
    Q_OBJECT
  public:
    // The one instance, installed on the running QApplication at first use.
    static ApplicationKeyboard& instance();

    bool isKeyReported(VirtualKey key) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ApplicationKeyboard();
    struct KeyMarks {
        bool down = false;
        bool pressedSinceQuery = false;
    };
    KeyMarks marks_[5];
};

}  // namespace vantoro
