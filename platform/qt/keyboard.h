#pragma once
// The real key-state service over the toolkit's key events; its rules are in
// platform/core/key_state.h.

#include <QObject>
#include <QPointer>
#include <map>
#include <optional>

#include "platform/core/key_state.h"

namespace vantoro {

// The sampled key of a toolkit key code (Qt::Key), or none when the key is not one of them.
std::optional<VirtualKey> watchedKeyOf(int qtKey);

// The real query: an application-wide event filter over Qt's key events. Focus loss of the
// application clears "down" (a key released elsewhere would otherwise stay down forever).
class ApplicationKeyboard : public QObject, public KeyStateQuery {
    Q_OBJECT
  public:
    // The one instance, installed on the running QApplication at first use: keys are watched from
    // then on. The main window's constructor is that first use, so a press made before the first
    // query counts.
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

    // The press the filter saw last, and where: one press passes several receivers, and counts
    // only at the first (keyboard.cpp).
    struct PressInDelivery {
        const QEvent* event = nullptr;
        QPointer<QObject> receiver;
        bool receiverWasWindow = false;
    };
    bool isLaterStopOfLastPress(const QEvent* event, QObject* receiver) const;
    PressInDelivery lastPress_;
};

}  // namespace vantoro
