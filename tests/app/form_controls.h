#pragma once
// The main window's controls for its tests, found as Qt's own tools find them: by their object
// names, which are the designed names, for every row of the window's control table. A control
// that is not there, or not of its row's kind, fails the test at once.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/form1.h"
#include "app/form1_controls.h"
#include "app/list_box.h"
#include "view/qt/photo_view.h"

namespace vantoro::testing {

using FormControls = Form1Controls;

FormControls controlsOf(const TForm1& form);

}  // namespace vantoro::testing
