#include "form_controls.h"

#include <stdexcept>
#include <string>

namespace vantoro::testing {

namespace {

template <class Control>
Control* find(const TForm1& form, const char* name) {
    auto* control = form.findChild<Control*>(QLatin1String(name));
    if (control == nullptr) throw std::logic_error(std::string("no control ") + name);
    return control;
}

}  // namespace

FormControls controlsOf(const TForm1& form) {
    return {
        find<QPushButton>(form, "AddPhotos"),
        find<QPushButton>(form, "MyStart"),
        find<QLabel>(form, "Label1"),
        find<QLineEdit>(form, "Zaderjka"),
        find<QLabel>(form, "Label4"),
        find<QPushButton>(form, "DelStatistik"),
        find<ListBox>(form, "List_Unviewed_Photos"),
        find<QFrame>(form, "Panel1"),
        find<PhotoView>(form, "My_Fotka"),
        find<ListBox>(form, "List_Viewed_Photos"),
        find<QCheckBox>(form, "CheckBox1"),
        find<QLabel>(form, "Label2"),
        find<QLineEdit>(form, "Edit1"),
        find<QLabel>(form, "Label1_1"),
        find<QLabel>(form, "Label5"),
        find<QLineEdit>(form, "Edit3"),
        find<QLabel>(form, "Label3_3"),
        find<QPushButton>(form, "Knopka_About"),
        find<QCheckBox>(form, "CheckBox2"),
        find<QLabel>(form, "Label3"),
        find<QLineEdit>(form, "Edit2"),
        find<QLabel>(form, "Label2_2"),
    };
}

}  // namespace vantoro::testing
