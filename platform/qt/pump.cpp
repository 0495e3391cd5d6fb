#include "platform/qt/pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace vantoro {

namespace {

using Clock = std::chrono::steady_clock;

// Holds back the drawing that a pumping loop asks for more often than the screen can show it.
// A loop such as the folder scan pumps after every file, tens of thousands of times a second, and
// each change of a counter would otherwise be painted and sent to the display each time. While the
// pump runs, a window's request to paint that comes within a frame of its last painting is put off
// to that frame's end; the widgets keep collecting what changed, and the frame paints all of it.
// Outside the pump nothing is held, and a put-off paint runs at its time whether or not the loop
// still pumps, so the last state of a loop is always drawn.
class PaintPacer : public QObject {
  public:
    static PaintPacer& instance() {
        static PaintPacer* pacer = [] {
            auto* made = new PaintPacer(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(made);
            return made;
        }();
        return *pacer;
    }

    // Runs the pump with painting paced, unless the previous pump ended within the quiet gap.
    void pump(QEventLoop::ProcessEventsFlags flags) {
        if (Clock::now() - lastPumpEnd_ < kQuietPumpGap) return;
        const bool outer = !pumping_;
        pumping_ = true;
        QCoreApplication::processEvents(flags);
        if (outer) pumping_ = false;
        lastPumpEnd_ = Clock::now();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        const Clock::time_point now = Clock::now();
        if (!pumping_ || now - lastPaint_ >= displayFrame()) {
            lastPaint_ = now;
            return false;
        }
        // The widget's paint manager asks once until it has painted, so the request is posted
        // again at the frame's end; everything that changes meanwhile joins it.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(displayFrame() - (now - lastPaint_));
        QTimer::singleShot(wait, this, [target = QPointer<QWidget>(window)] {
            if (target) QCoreApplication::postEvent(target, new QEvent(QEvent::UpdateRequest));
        });
        return true;
    }

  private:
    explicit PaintPacer(QObject* parent) : QObject(parent) {}

    bool pumping_ = false;
    Clock::time_point lastPaint_;
    Clock::time_point lastPumpEnd_;
};

}  // namespace

std::chrono::steady_clock::duration displayFrame() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double hertz =
        screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1 / hertz));
}

void pumpEvents() {
    PaintPacer::instance().pump(QEventLoop::AllEvents);
}

void waitAndPumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace vantoro
