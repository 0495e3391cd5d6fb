#pragma once
// The real key-state query (platform/core/key_state.h) over the toolkit's key events.

#include <QObject>
#include <map>

#include "platform/core/key_state.h"

namespace vantoro {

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
    std::map<VirtualKey, KeyMarks> marks_;  // the watched keys'; the rest are never reported
};

}  // namespace vantoro
