#pragma once
// What a screen reader is told of the program's own widgets, through the desktop's accessibility
// bus: the main window is a window, the photo view a picture, the frame around it a panel, and a
// list box a list whose entries are its items (each with its shown text, and the selected one
// marked so). The panel is the one of the window's control table (app/form1_controls.h). The other
// controls are the toolkit's own and get their names from the window, as its table says.

namespace vantoro {

// Installs the interfaces above; once per program, whatever the number of calls.
void installAccessibleControls();

}  // namespace vantoro
