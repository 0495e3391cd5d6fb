/*
 * Both functions run the calling thread's pending Qt events, differing only in whether an empty
 * queue blocks.
 */
#include "platform/pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vantoro {

void pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitAndPumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace vantoro
