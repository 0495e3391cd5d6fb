/*
 * Carries out the catalogue's requests on the main form's controls and through the platform's
 * dialogs, keyboard, event pump and trash. Calls that concern one of the two lists name a side,
 * which is turned into a list box or a counter field in one place. The adapter holds nothing but a
 * reference to the form, so the form must outlive it, and any number of adapters on one form see
 * the same state.
 */
#include "app/catalogue_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "app/form1.h"
#include "app/list_box.h"
#include "platform/beep.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/shell.h"
#include "view/photo_view.h"

namespace vantoro {

namespace {

// Kept on the window itself: the scan's handler and the handlers that run inside its pump each
// make their own adapter.
constexpr char kScanRunningProperty[] = "vantoroScanRunning";

}  // namespace

std::optional<std::string> Form1CatalogueWindow::browseForFolder(std::string_view instruction) {
    return vantoro::browseForFolder(&form_, instruction);
}

void Form1CatalogueWindow::showMessage(std::string_view text) {
    ShowMessage(text);
}

bool Form1CatalogueWindow::confirm(std::string_view text) {
    return confirmYesNo(text);
}

void Form1CatalogueWindow::beep() {
    // The qualified name reaches the free function; a bare beep() would find this method and call
    // itself without end. The same goes for pumpEvents below.
    vantoro::beep();
}

void Form1CatalogueWindow::pumpEvents() {
    // Other handlers can run before this returns, so a caller should read the form's state afresh
    // afterwards.
    vantoro::pumpEvents();
}

bool Form1CatalogueWindow::isDeleteKeyReported() {
    return ApplicationKeyboard::instance().isKeyReported(VirtualKey::Delete);
}

// The form is held by reference, so even a const method can hand out a box that may be changed.
ListBox* Form1CatalogueWindow::box(ListSide side) const {
    return side == ListSide::Unviewed ? form_.List_Unviewed_Photos : form_.List_Viewed_Photos;
}

QLineEdit* Form1CatalogueWindow::counter(ListSide side) const {
    return side == ListSide::Unviewed ? form_.Edit1 : form_.Edit2;
}

void Form1CatalogueWindow::clearBox(ListSide side) {
    box(side)->clearEntries();
}

void Form1CatalogueWindow::fillBox(ListSide side, const PackedEntries& entries) {
    box(side)->fillFrom(entries);
}

void Form1CatalogueWindow::appendToBox(ListSide side, std::string entry) {
    box(side)->appendEntry(std::move(entry));
}

int Form1CatalogueWindow::boxCount(ListSide side) const {
    return box(side)->count();
}

std::string Form1CatalogueWindow::boxItemText(ListSide side, int index) const {
    return box(side)->itemText(index);
}

int Form1CatalogueWindow::boxSelectedIndex(ListSide side) const {
    return box(side)->selectedIndex();
}

bool Form1CatalogueWindow::boxHasFocus(ListSide side) const {
    return box(side)->hasFocus();
}

void Form1CatalogueWindow::fitListExtent(ListSide side) {
    form_.FitListExtent(box(side));
}

bool Form1CatalogueWindow::isUnviewedOptionTicked() const {
    return form_.CheckBox1->isChecked();
}

void Form1CatalogueWindow::tickUnviewedOption() {
    // Ticking an unticked box runs CheckBox1Click; its error ends the add.
    form_.runProgramChange([this] { form_.CheckBox1->setChecked(true); });
}

std::string Form1CatalogueWindow::counterText(ListSide side) const {
    // Text is converted to UTF-8 here and back from it in setCounterText, so both must use the
    // same encoding.
    return counter(side)->text().toStdString();
}

void Form1CatalogueWindow::setCounterText(ListSide side, std::string text) {
    counter(side)->setText(QString::fromStdString(text));
}

void Form1CatalogueWindow::loadPhoto(const std::string& path) {
    form_.My_Fotka->loadPhotoByPath(path);
}

void Form1CatalogueWindow::setUpResampler() {
    form_.My_Fotka->setUpResampler();
}

bool Form1CatalogueWindow::moveToTrash(const std::string& path, std::string* reason) {
    return moveFileToTrash(path, reason);
}

bool Form1CatalogueWindow::closeRequested() const {
    return form_.closeRequested();
}

bool Form1CatalogueWindow::isScanRunning() const {
    // Before the first setScanRunning the property does not exist; the invalid QVariant then reads
    // as false, meaning no scan.
    return form_.property(kScanRunningProperty).toBool();
}

// Each call with true needs a later one with false, on failure as well, or the four commands stay
// disabled. A flag set through one adapter is seen at once by another on the same form.
void Form1CatalogueWindow::setScanRunning(bool running) {
    form_.setProperty(kScanRunningProperty, running);
    // Previews, scrolling and the viewed option stay available.
    for (QWidget* command : std::initializer_list<QWidget*>{form_.AddPhotos, form_.MyStart,
                                                            form_.DelStatistik, form_.CheckBox1}) {
        // Disabling stops the user's input, not the program's: tickUnviewedOption can still tick
        // CheckBox1 during a scan.
        command->setEnabled(!running);
    }
}

}  // namespace vantoro
