// The main window's show handlers: the start button and the pause-release rule of FormKeyDown.

#include "app/form1.h"

namespace vantoro {

void TForm1::BitBtn1Click() {}

void TForm1::PauseReleaseRule() {}

}  // namespace vantoro
