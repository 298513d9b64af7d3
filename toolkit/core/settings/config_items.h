#ifndef KELMASTER_CONFIG_ITEMS_H
#define KELMASTER_CONFIG_ITEMS_H
// The table of built-in configuration items and the settings files they are kept in.
#include "../frame/kelmaster_private.h"
#include <kel/prefs.h>

struct ConfigItem *KELP_ReadConfigItem(ULONG number); // null unless 1 <= number <= 229
struct ConfigItem *KELP_GetConfigItemStructure();
// The record of a built-in item number, null for any other ID.
const struct ConfigItem *ConfigItemOf(ULONG number);
inline bool IsTextItem(const struct ConfigItem *item) { return item->ci_Flags & KELCIF_TEXTDEFAULT; }

BOOL KELP_ReadPrefs(CONST_STRPTR name, Object *config, Object *windows, Object *objects);
BOOL KELP_WritePrefs(CONST_STRPTR name, Object *config, Object *windows, Object *objects);
struct KEL_PrefsWriteHandle *KELP_OpenPrefsWrite(CONST_STRPTR name);
void KELP_ClosePrefsWrite(struct KEL_PrefsWriteHandle *handle);

#endif
