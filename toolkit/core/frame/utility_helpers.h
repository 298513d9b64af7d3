#ifndef KELMASTER_UTILITY_HELPERS_H
#define KELMASTER_UTILITY_HELPERS_H
// The library's own helpers that no main-interface slot reaches: control-key matching,
// timer requests, the image cache's size query, texts kept in the shared pool, the master
// lock. Classes of the library call them directly.
#include "kelmaster_private.h"
#include <devices/inputevent.h>
#include <devices/timer.h>
#include <libraries/commodities.h>

// The control keys every application parses from its keyboard settings, in the order of
// its table: items 95 to 116, then the numeric-pad Enter key (156).
constexpr int kControlKeyCount = 23;
// What a key test answers besides a table index.
constexpr LONG kNoControlKey = -1;
constexpr LONG kPressReleased = -2;

// The commodities rule for one input description: class 0 matches every event.
BOOL KELP_MatchIX(const struct InputEvent *event, const IX *ix);
// The control key a table holds for the event: its index, or -2 for the release of a
// press key (indexes 0 and 22), -1 for none. With rawKeysOnly, only class-0 and raw-key
// records are tested, as for window messages.
LONG FindControlKey(const IX table[kControlKeyCount], const struct InputEvent *event, bool rawKeysOnly);
// The application's parsed control keys; null while it has none. The Application class
// keeps them beside its flat settings.
const IX *ApplicationKeyTable(Object *application);

LONG KELP_TestIntuiMsg(Object *obj, const struct IntuiMessage *imsg);
LONG KELP_TestInputEvent(Object *obj, const struct InputEvent *event);
LONG KELP_IMsgToChar(const struct IntuiMessage *imsg, ULONG codeIgnore, ULONG qualIgnore);

// A timer request on its own reply port with timer.device open on the unit; null with
// nothing left made when any of it cannot be had. Delete takes no outstanding request.
struct TimeRequest *KELP_CreateTimer(ULONG unit);
void KELP_DeleteTimer(struct TimeRequest *request);

void KELP_GetImageSize(KEL_ImageHandle image, struct KEL_MinMax *sizes);

// Keeps a copy of text in the shared pool, reusing old where it fits. 0 and -1 are markers,
// never copied or freed.
STRPTR KELP_Duptext(STRPTR old, CONST_STRPTR text);
constexpr ULONG kDuptextMarker = 0xffffffff;

void KELP_ObtainMaster();
void KELP_ReleaseMaster();

APTR KELP_AllocVecPooled(APTR pool, ULONG size);
void KELP_FreeVecPooled(APTR pool, APTR block);
ULONG KELP_CRC32(const void *buffer, ULONG length);
CONST_STRPTR KELP_GetCPUOptLevel();
LONG KEL_Error();
LONG KEL_SetError(LONG error);
ULONG KELP_TestDebug(ULONG ignored);

ULONG KELP_ExportNumber(Object *obj, Msg msg, ULONG attr);
ULONG KELP_ExportString(Object *obj, Msg msg, ULONG attr);
ULONG KELP_ImportNumber(Object *obj, Msg msg, ULONG attr);
ULONG KELP_ImportString(Object *obj, Msg msg, ULONG attr);

#endif
