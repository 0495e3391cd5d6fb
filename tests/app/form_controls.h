#pragma once
// The main window's controls for its tests, found as Qt's own tools find them: by their object
// names, which are the designed names. A control that is not there fails the test at once.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/form1.h"
#include "app/list_box.h"
#include "view/qt/photo_view.h"

namespace vantoro::testing {

struct FormControls {
    QPushButton* AddPhotos;
    QPushButton* MyStart;
    QLabel* Label1;
    QLineEdit* Zaderjka;
    QLabel* Label4;
    QPushButton* DelStatistik;
    ListBox* List_Unviewed_Photos;
    QFrame* Panel1;
    PhotoView* My_Fotka;
    ListBox* List_Viewed_Photos;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label1_1;
    QLabel* Label5;
    QLineEdit* Edit3;
    QLabel* Label3_3;
    QPushButton* Knopka_About;
    QCheckBox* CheckBox2;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label2_2;
};

FormControls controlsOf(const TForm1& form);

}  // namespace vantoro::testing
