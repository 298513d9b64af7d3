#ifndef KELMASTER_CONFIG_STRUCTURE_H
#define KELMASTER_CONFIG_STRUCTURE_H
// An application's flat settings (KEL_ConfigStructure: slot n - 1 holds item n, a number
// or a text's address) and its parsed control keys (keyIX), rebuilt from its
// configuration object whenever that may have changed.
#include "../frame/utility_helpers.h"
#include "config_items.h"

// The keyboard items behind the control keys, in the order of the table.
extern const ULONG KeyConfigItems[kControlKeyCount];

void FillConfigStructure(Object *config, ULONG structure[KEL_CONFIGITEM_COUNT], IX keyIX[kControlKeyCount]);

#endif
