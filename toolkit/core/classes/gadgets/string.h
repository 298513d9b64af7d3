#ifndef KEL_CLASSES_STRING_H
#define KEL_CLASSES_STRING_H
// String.kel, the single-line text entry on a private subclass of the platform's string
// gadget: the record its class and its edit hook share.
#include "classes/area/area.h"
#include <kel/gadget.h>
#include <intuition/intuition.h>
#include <utility/hooks.h>

struct StringData {
    struct Gadget *gadget;
    struct Hook editHook;         // StringEditFunc, data = this record
    Object *object;               // the String object itself
    Object *attachedObject;
    Object *popObject;
    CONST_STRPTR accept;
    CONST_STRPTR reject;
    STRPTR ownBuffer;             // text, work and undo buffers; NULL: the platform's own
    struct TextFont *hiddenFont;  // the font of secret input while set up
    struct Hook *userEditHook;
    LONG inactiveBackPen, inactiveTextPen, activeBackPen, activeTextPen;
    char backgroundSpec[8];
    WORD format;
    WORD maxLen;
    WORD controlChar;
    UBYTE secret, advanceOnReturn, hookAlone;
    UBYTE returnPressed, tabPressed;
    UBYTE activatedByToolkit;
    UBYTE reportActive;
    struct KEL_EventHandlerNode eventHandler;
};

namespace kel::string {

// The text buffer of the gadget (its string information record's).
struct StringInfo *InfoOf(const StringData *d);
// The Gadget record of the String object.
inline KEL_GadgetData *GadgetDataOf(const StringData *d) { return KEL_GADGETDATA(d->object); }
// Pushes a method for the object onto its application's queue.
void Push(Object *obj, std::initializer_list<ULONG> words);

} // namespace kel::string

// The platform's edit hook of every String gadget.
ULONG StringEditFunc(struct Hook *hook, APTR work, APTR message);
// HandleEvent of String.kel: activation key, clicks into the gadget, Tab and Return.
ULONG StringHandleEvent(KELP_Class *cl, Object *obj, Msg msg);

#endif
