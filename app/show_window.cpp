/*
 * Carries out a show's requests on the main window by passing each one on to the form's controls
 * or to the platform functions, so the show's own logic needs no widgets. Calls that name a text
 * box or list box first go through edit() or listBox(), which turn the enum value into the form's
 * widget. The form is held by reference and must outlive this object. The one thing kept here is
 * the hold on the screen, taken on entering the full-screen layout and released by the destructor.
 */
#include "app/show_window.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/form1.h"
#include "app/list_box.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "view/photo_view.h"

namespace vantoro {

KeyStateQuery& Form1ShowWindow::keys() {
    return ApplicationKeyboard::instance();
}

void Form1ShowWindow::pumpEvents() {
    // The qualifier is needed: a bare pumpEvents() would find this member first and recurse
    // without end.
    vantoro::pumpEvents();
}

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

bool Form1ShowWindow::closeRequested() {
    return form_.closeRequested();
}

void Form1ShowWindow::loadPhoto(const std::string& path) {
    form_.My_Fotka->loadPhotoByPath(path);
}

void Form1ShowWindow::setUpResampler() {
    form_.My_Fotka->setUpResampler();
}

QLineEdit* Form1ShowWindow::edit(TextBox box) const {
    switch (box) {
        case TextBox::Edit1:
            return form_.Edit1;
        case TextBox::Edit2:
            return form_.Edit2;
        case TextBox::Edit3:
            return form_.Edit3;
        case TextBox::Zaderjka:
            // Leaves the switch for the return below, which also gives any value outside the enum
            // a widget instead of running off the end.
            break;
    }
    return form_.Zaderjka;
}

ListBox* Form1ShowWindow::listBox(ShowListBox box) const {
    return box == ShowListBox::Unviewed ? form_.List_Unviewed_Photos : form_.List_Viewed_Photos;
}

std::string Form1ShowWindow::text(TextBox box) {
    // Qt converts as UTF-8 here and in setText, so non-ASCII text survives the round trip.
    return edit(box)->text().toStdString();
}

void Form1ShowWindow::setText(TextBox box, const std::string& text) {
    edit(box)->setText(QString::fromStdString(text));
}

void Form1ShowWindow::EnterFullScreenLayout() {
    form_.EnterFullScreenLayout();
    // The show holds the keyboard and mouse still: the screen stays awake until this show's window
    // goes, however the show ends.
    if (!screenAwake_) {
        // Filled only when empty, so entering the layout again keeps the hold already taken;
        // RestoreNormalLayout leaves it in place.
        screenAwake_.emplace(applicationTitle(), QStringLiteral("Slide show running"));
    }
}

void Form1ShowWindow::RestoreNormalLayout() {
    form_.RestoreNormalLayout();
}

bool Form1ShowWindow::isListShown(ShowListBox box) {
    return (box == ShowListBox::Unviewed ? form_.CheckBox1 : form_.CheckBox2)->isChecked();
}

void Form1ShowWindow::fillListBox(ShowListBox box, const PhotoList& list) {
    listBox(box)->fillFrom(list.entries());
}

void Form1ShowWindow::FitListExtent(ShowListBox box) {
    form_.FitListExtent(listBox(box));
}

int Form1ShowWindow::itemCount(ShowListBox box) {
    return listBox(box)->count();
}

std::string Form1ShowWindow::itemText(ShowListBox box, int index) {
    return listBox(box)->itemText(index);
}

void Form1ShowWindow::selectItem(ShowListBox box, int index) {
    listBox(box)->selectIndex(index);
}

void Form1ShowWindow::focusListBox(ShowListBox box) {
    listBox(box)->setFocus();
}

void Form1ShowWindow::showMessage(std::string_view text) {
    ShowMessage(text);
}

void Form1ShowWindow::showError(std::string_view message) {
    vantoro::showError(message);
}

void Form1ShowWindow::beep() {
    vantoro::beep();
}

}  // namespace vantoro
