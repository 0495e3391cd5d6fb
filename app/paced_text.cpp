/*
 * Sets the edit's text at once when pacing is off or a frame has gone by, and otherwise keeps the
 * latest text for a single timer to set.
 */
#include "app/paced_text.h"

#include <QTimer>
#include <utility>

#include "platform/qt/pump.h"

namespace vantoro {

PacedText::PacedText(QLineEdit* edit) : QObject(edit), edit_(edit) {}

void PacedText::set(const QString& text) {
    const auto now = std::chrono::steady_clock::now();
    const auto frame = displayFrame();
    if (!paced_ || now - lastSet_ >= frame) {
        waiting_.reset();
        lastSet_ = now;
        edit_->setText(text);
        return;
    }
    // Laying the text out costs more than most steps of a loop: once a frame is all anyone sees.
    waiting_ = text;
    if (timerDue_) return;
    timerDue_ = true;
    // Rounded up so that the timer is not asked for less than the rest of the frame: 11.7 ms left
    // becomes 12.
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(frame - (now - lastSet_)), this,
                       [this] {
                           timerDue_ = false;
                           setWaitingText();
                       });
}

QString PacedText::text() {
    setWaitingText();
    return edit_->text();
}

void PacedText::setPaced(bool paced) {
    paced_ = paced;
    if (!paced_) setWaitingText();
}

void PacedText::setWaitingText() {
    if (!waiting_) return;
    lastSet_ = std::chrono::steady_clock::now();
    // waiting_ is emptied before setText runs, so a slot calling back into here finds nothing left
    // to set.
    edit_->setText(*std::exchange(waiting_, std::nullopt));
}

}  // namespace vantoro
