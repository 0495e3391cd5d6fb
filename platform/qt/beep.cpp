/*
 * Sounds the beep through Qt unless a stored hook is set, which then runs instead.
 */
#include "platform/qt/beep.h"

#include <QApplication>
#include <utility>

namespace vantoro {

namespace {
// Built on the first call, so it is usable even during static initialisation.
std::function<void()>& beepHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void beep() {
    if (beepHook()) {
        beepHook()();
        return;
    }
    QApplication::beep();
}

void setBeepHookForTests(std::function<void()> hook) {
    beepHook() = std::move(hook);
}

}  // namespace vantoro
