#ifndef KEL_CLASSES_NOTIFY_H
#define KEL_CLASSES_NOTIFY_H
// Notify.kel, the base class of every toolkit object: its attributes, its small generic
// methods and the notification lists. Subclasses call the m_Notify_* handlers directly
// when they run a Notify method on themselves with the Notify class.
#include "../../frame/kelmaster_private.h"

ULONG m_Notify_NEW(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_DISPOSE(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_SET(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_GET(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_Notify(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_KillNotify(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_KillNotifyObj(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Notify_NoNotifySet(KELP_Class *cl, Object *obj, Msg msg);

namespace kel::notify {

// A notification to this destination sends nothing; the others are the KELV_Dest_* values
// and object addresses.
inline constexpr ULONG kNoDestination = 0;

// What a set call asks of the firing pass (gathered from its tag list).
struct SetControls {
    bool noNotify = false;
    bool hasExcludedMethod = false;
    ULONG excludedMethod = 0;
};

// Fires the notifications of every tag of the list, in tag order (notify_notifications.cpp).
void Fire(Object *obj, const struct TagItem *tags, const SetControls &controls);
// Frees every notification of the object and its lists (at disposal).
void FreeAll(Object *obj);

// The object a destination word names for this object, or NULL when it names none.
Object *ResolveDestination(Object *obj, ULONG destination);
// The window object of an Area object's render info; NULL for other objects and while
// the object has no render info.
Object *WindowObjectOf(Object *obj);

} // namespace kel::notify

#endif
