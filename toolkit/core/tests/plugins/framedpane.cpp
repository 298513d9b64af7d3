// The toolkit's test class plug-in, built on the plug-in frame as every plug-in is: a
// subclass of Area.kel made at its first open. Its name and revision are chosen when it
// is built.
#include <kel/plugin_frame.h>
#include "testpane.h"

KEL_PLUGIN_KEL(Testpane, TESTPANE_NAME, TESTPANE_REVISION, "Area.kel", TestpaneData, TestpaneDispatcher)
