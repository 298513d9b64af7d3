#ifndef KEL_CLASSES_GADGETS_GADGET_INPUT_H
#define KEL_CLASSES_GADGETS_GADGET_INPUT_H
// What the value and choice gadgets share of input handling: their second handler node in
// the window, the pointer test against their box, the wheel record and the inner box.
#include "classes/area/area.h"
#include "../../frame/utility_helpers.h"
#include <intuition/intuition.h>
#include <kel/ids/window.h>

namespace kel::gadgets {

constexpr UWORD kShiftQualifiers = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;

struct Box {
    LONG left, top, width, height;
};
inline Box InnerOf(Object *obj) {
    const KEL_AreaData *a = area::Data(obj);
    return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
            a->mad_Height - a->mad_SubHeight};
}

// Whether the point lies in the object's box (window coordinates).
inline bool Inside(Object *obj, LONG x, LONG y) {
    const KEL_AreaData *a = area::Data(obj);
    return x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height;
}

// A wheel turn: an extended-mouse message carrying the wheel record.
inline const IntuiWheelData *WheelOf(const IntuiMessage *im) {
    if (!im || im->Class != IDCMP_EXTENDEDMOUSE || !(im->Code & IMSGCODE_INTUIWHEELDATA)) return nullptr;
    return static_cast<const IntuiWheelData *>(im->IAddress);
}

// Fills the node and hands it to the object's window, when it has one.
inline void AddHandler(Object *obj, KELP_Class *cl, KEL_EventHandlerNode *node, BYTE priority, UWORD flags,
                       ULONG events) {
    *node = KEL_EventHandlerNode{};
    node->ehn_Priority = priority;
    node->ehn_Flags = flags;
    node->ehn_Object = obj;
    node->ehn_Class = cl;
    node->ehn_Events = events;
    if (Object *window = area::WindowOf(obj)) kel::DoMethod(window, KELM_Window_AddEventHandler, node);
}
inline void RemHandler(Object *obj, KEL_EventHandlerNode *node) {
    if (Object *window = area::WindowOf(obj)) kel::DoMethod(window, KELM_Window_RemEventHandler, node);
}
// Changes the classes a node in the window's list asks for; the window recounts them.
inline void ChangeEvents(Object *obj, KEL_EventHandlerNode *node, ULONG add, ULONG remove) {
    const ULONG before = node->ehn_Events;
    node->ehn_Events = (before | add) & ~remove;
    Object *window = area::WindowOf(obj);
    if (window && node->ehn_Events != before && (node->ehn_Flags & KELEHF_INLIST))
        kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
}

// Configuration item n of the object's application settings.
inline ULONG Setting(Object *obj, ULONG item) { return kel::area::ConfigItem(obj, item); }

inline ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
inline TagItem *TagsOf(Msg msg) { return reinterpret_cast<opSet *>(msg)->ops_AttrList; }

} // namespace kel::gadgets

#endif
