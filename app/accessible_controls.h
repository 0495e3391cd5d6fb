#pragma once
// What a screen reader is told of the program's own widgets, through the desktop's accessibility
// bus: the main window is a window, the photo view a picture, the frame around it a panel, and a
// list box a list whose entries are its items (each with its shown text, and the selected one
// marked so). The other controls are the toolkit's own and get their names from the window
// (app/form1.cpp).

namespace vantoro {

// Installs the interfaces above; once per program, whatever the number of calls.
void installAccessibleControls();

}  // namespace vantoro
