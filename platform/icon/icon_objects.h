#ifndef TAVRO_ICON_OBJECTS_H
#define TAVRO_ICON_OBJECTS_H
// Disk objects the library hands out: each lives in one owner block that also keeps
// every piece allocated for it, so FreeDiskObject frees them all and only them.
#include "icon_file.h"

namespace tavro::icon {

// NULL when memory runs out.
struct DiskObject *MakeDiskObject(const IconRecord &icon, bool isDefault);
// The record of an object (one of ours or one a program built itself).
IconRecord RecordOf(const struct DiskObject *object);
// FALSE for a pointer the library did not hand out.
bool FreeObject(struct DiskObject *object);
bool IsDefault(const struct DiskObject *object);
bool Frameless(const struct DiskObject *object);
void SetFrameless(struct DiskObject *object, bool on);

// The built-in default icon of a type (WBDISK ... WBAPPICON).
IconRecord DefaultRecord(LONG type);
// "disk", "drawer", ... for ENV:Sys/def_<name>.info; NULL for a type there is none of.
const char *DefaultName(LONG type);

} // namespace tavro::icon

#endif
