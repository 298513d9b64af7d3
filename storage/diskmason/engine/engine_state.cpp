// The one engine of this loaded copy of the program.
#include "engine.h"

DmEngine gDm;
