#ifndef TAVRO_ICON_OBJECTS_H
#define TAVRO_ICON_OBJECTS_H
// Disk objects the library hands out: each lives in one owner block that also keeps
// every piece allocated for it, so FreeDiskObject frees them all and only them.
#include "icon_file.h"
#include <functional>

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

// Palette-mapped and direct images (ICONIMAGE_*); the LONG results are DOS errors.
UBYTE ChunkyKind(const struct DiskObject *object);
LONG GetChunky(const struct DiskObject *object, int which, IconImageRecord *out);
LONG SetChunky(struct DiskObject *object, int which, const IconImageRecord *record);
LONG SetChunkyKind(struct DiskObject *object, ULONG kind);
bool ChunkySize(const struct DiskObject *object, WORD &width, WORD &height);
// The nearest pen of a screen to a colour, and where a pen of a pixel goes.
using PenFinder = std::function<UBYTE(UBYTE red, UBYTE green, UBYTE blue)>;
using PixelSink = std::function<void(LONG x, LONG y, UBYTE pen)>;
// Each pixel's pen for a screen; FALSE when memory runs out.
bool LayoutChunky(struct DiskObject *object, const PenFinder &nearest);
// The image (0 normal, 1 selected) pixel by pixel; FALSE when the object has no chunky
// image laid out for a screen.
bool DrawChunky(const struct DiskObject *object, int which, const PixelSink &put);

// The built-in default icon of a type (WBDISK ... WBAPPICON).
IconRecord DefaultRecord(LONG type);
// "disk", "drawer", ... for ENV:Sys/def_<name>.info; NULL for a type there is none of.
const char *DefaultName(LONG type);

} // namespace tavro::icon

#endif
