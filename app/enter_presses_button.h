#pragma once
// Enter on a focused push button presses it, as Space does. That is the rule of the form library
// the windows were designed in; Qt presses a button on Enter only when it is a dialog's default
// button. The rule is kept by a filter on the button, not by making it an auto-default button,
// which the style would draw with room for a default frame.

class QPushButton;

namespace vantoro {

// From now on, Enter or Return without Shift, Ctrl or Alt presses the button while it has the
// focus.
void pressOnEnter(QPushButton* button);

}  // namespace vantoro
