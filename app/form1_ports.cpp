/*
 * Carries out what the show and the catalogue ask of their window by passing each call on to the
 * form, one of its list boxes or a platform function. The shared template holds the calls both
 * need, and the two final sections add what each needs alone. The adapters keep a reference to the
 * form, so the form must outlive them. Apart from that reference, the only state is the show's
 * hold on the screen.
 */
#include "app/form1_ports.h"

#include "app/form1.h"
#include "app/list_box.h"
#include "app/paced_text.h"
#include "platform/core/clock.h"
#include "platform/core/trash.h"
#include "platform/qt/beep.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/pump.h"

namespace vantoro {

// --- What both ports have.

template <typename Port>
void Form1Port<Port>::pumpEvents() {
    // Qualified because the plain name would find this member first and call itself without end.
    vantoro::pumpEvents();
}

template <typename Port>
bool Form1Port<Port>::closeRequested() const {
    return form_.closeRequested();
}

template <typename Port>
KeyStateQuery& Form1Port<Port>::keys() {
    // The application-wide instance, the same one the form's key-down pause rule reads.
    return ApplicationKeyboard::instance();
}

template <typename Port>
void Form1Port<Port>::showMessage(std::string_view text) {
    ShowMessage(text);
}

template <typename Port>
void Form1Port<Port>::beep() {
    vantoro::beep();
}

template <typename Port>
void Form1Port<Port>::loadPhoto(const std::string& path) {
    form_.loadPhoto(path);
}

template <typename Port>
void Form1Port<Port>::useBoxFilter() {
    form_.useBoxFilter();
}

template <typename Port>
std::string Form1Port<Port>::counterText(Counter counter) const {
    return form_.counterText(counter);
}

template <typename Port>
void Form1Port<Port>::setCounterText(Counter counter, const std::string& text) {
    form_.setCounterText(counter, text);
}

template <typename Port>
std::string Form1Port<Port>::delayText() const {
    return form_.delayText();
}

template <typename Port>
bool Form1Port<Port>::isListShown(ListSide side) const {
    return form_.isListShown(side);
}

template <typename Port>
void Form1Port<Port>::fillBox(ListSide side, const PackedEntries& entries) {
    // Runs as a program change: the box drops a pick still waiting to be told and emits no
    // userSelected.
    form_.listBox(side).fillFrom(entries);
}

template <typename Port>
void Form1Port<Port>::fitListExtent(ListSide side) {
    // Filling a box leaves its horizontal extent as it was, so fitting is a separate call.
    form_.FitListExtent(side);
}

template <typename Port>
int Form1Port<Port>::boxCount(ListSide side) const {
    return form_.listBox(side).count();
}

template <typename Port>
std::string Form1Port<Port>::boxItemText(ListSide side, int index) const {
    return form_.listBox(side).itemText(index);
}

// The template's bodies are in this source file, so both ports are instantiated here; a further
// port type needs its own line or its users fail to link.
template class Form1Port<ShowWindow>;
template class Form1Port<CatalogueWindow>;

// --- The show's own.

void Form1ShowWindow::waitForEvents() {
    waitAndPumpEvents();
}

void Form1ShowWindow::sleepMs(int milliseconds) {
    vantoro::sleepMs(milliseconds);
}

int64_t Form1ShowWindow::wallClockMs() {
    return vantoro::wallClockMs();
}

uint64_t Form1ShowWindow::performanceCounter() {
    return vantoro::performanceCounter();
}

void Form1ShowWindow::enterFullScreenLayout() {
    form_.EnterFullScreenLayout();
    // The show holds the keyboard and mouse still: the screen stays awake until this show's window
    // goes, however the show ends.
    if (!screenAwake_) {
        screenAwake_.emplace(applicationTitle(), QStringLiteral("Slide show running"));
    }
}

void Form1ShowWindow::restoreNormalLayout() {
    // Leaves screenAwake_ set, so entering full screen again in the same show finds it held and
    // makes no second one.
    form_.RestoreNormalLayout();
}

void Form1ShowWindow::selectBoxItem(ListSide side, int index) {
    // An index below 0 or past the last entry clears the selection; 0 in an empty box does so too.
    form_.listBox(side).selectIndex(index);
}

void Form1ShowWindow::focusBox(ListSide side) {
    form_.listBox(side).setFocus();
}

void Form1ShowWindow::showError(std::string_view message) {
    vantoro::showError(message);
}

// --- The catalogue's own.

std::optional<std::string> Form1CatalogueWindow::browseForFolder(std::string_view instruction) {
    // The member hides the free function of the same name, hence the qualifier.
    return vantoro::browseForFolder(&form_, instruction);
}

bool Form1CatalogueWindow::confirm(std::string_view text) {
    return confirmYesNo(text);
}

void Form1CatalogueWindow::clearBox(ListSide side) {
    form_.listBox(side).clearEntries();
}

void Form1CatalogueWindow::appendToBox(ListSide side, std::string entry) {
    form_.listBox(side).appendEntry(std::move(entry));
}

int Form1CatalogueWindow::boxSelectedIndex(ListSide side) const {
    // Gives -1 when nothing is selected, even if the box has a current row.
    return form_.listBox(side).selectedIndex();
}

bool Form1CatalogueWindow::boxHasFocus(ListSide side) const {
    return form_.listBox(side).hasFocus();
}

void Form1CatalogueWindow::tickUnviewedOption() {
    // Ticking an unticked option runs its click handler; its error ends the add.
    form_.tickListOption(ListSide::Unviewed);
}

bool Form1CatalogueWindow::moveToTrash(const std::string& path, std::string* reason) {
    return moveFileToTrash(path, reason);
}

bool Form1CatalogueWindow::isScanRunning() const {
    return form_.scanRunning();
}

void Form1CatalogueWindow::setScanRunning(bool running) {
    form_.setScanRunning(running);
}

}  // namespace vantoro
