#pragma once
// The system's ways of asking a program to end, SIGTERM and SIGHUP (the end of the session, a
// `kill`, a closed terminal), turned into a call on the event loop, where the program can end as
// its close button ends it. A signal arrives at any moment, in the middle of any step; its handler
// only writes a byte into a pipe, which the event loop reads like any other event. So every loop
// that pumps events (the folder scan, a show, a modal dialog) sees the request as soon as it pumps.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace vantoro {

class CloseSignals : public QObject {
    Q_OBJECT
  public:
    // From now on, SIGTERM and SIGHUP call onRequest on the event loop instead of ending the
    // process; every signal calls it again (a session's end may send both). Needs a
    // QCoreApplication. One at a time.
    explicit CloseSignals(std::function<void()> onRequest, QObject* parent = nullptr);
    // The signals end the process again from then on.
    ~CloseSignals() override;
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

  private:
    void takeSignals();

    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vantoro
