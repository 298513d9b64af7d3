// The wizard's window is not built yet: without one the program ends silently.
#include "gui_window.h"

CGUIWindow *CGUIWindow::CreateCGUIWindow(char **) { return nullptr; }
