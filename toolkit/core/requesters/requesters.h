#ifndef KELMASTER_REQUESTERS_H
#define KELMASTER_REQUESTERS_H
// The message requester, the wrappers of the platform's file/font/screen-mode requester
// library and the lookup of the calling task's application.
#include "../frame/kelmaster_private.h"

// A window of the application with the formatted text and a row of buttons, run
// modally; 1, 2 ... for the buttons from the left, 0 for the last one, the close
// gadget and every failure. Without an application, the platform's easy requester.
LONG KEL_RequestA(Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR buttons,
                  CONST_STRPTR format, const ULONG *args);
// The library's own entry to the same requester.
LONG myRequest(Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR buttons,
               CONST_STRPTR format, const ULONG *args);

APTR KEL_AllocAslRequest(ULONG type, const struct TagItem *tags);
BOOL KEL_AslRequest(APTR request, const struct TagItem *tags);
void KEL_FreeAslRequest(APTR request);
// Closes the requester library if a wrapper opened it (at the expunge).
void CloseAslLibrary();

Object *KELP_AppObject();

// The row of a requester's buttons, made from the copy of its button string (cut up in
// place). Answers the number of labels n; button i answers i + 1 to the application,
// through its press, its keys and (for the first nine) the function keys.
LONG AddRequesterButtons(Object *app, Object *window, Object *row, STRPTR labels);

#endif
