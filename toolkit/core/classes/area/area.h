#ifndef KEL_CLASSES_AREA_H
#define KEL_CLASSES_AREA_H
// Area.kel, the class every visible object descends from: the handlers that subclasses
// call directly, and the small helpers Area and Group share.
#include <kel/area.h>
#include "../../frame/kelmaster_private.h"
#include "../../render/render.h"
#include <vector>

ULONG m_Area_NEW(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_DISPOSE(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_SET(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_GET(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Setup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Cleanup(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_AskMinMax(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Layout(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_KillFrame(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_TextDim(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Text(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_MakeVisible(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Show(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Hide(KELP_Class *cl, Object *obj, Msg msg);
// The object under (x, y): this object when its shown box holds the point; groups search
// their children first.
ULONG m_WhichObject(KELP_Class *cl, Object *obj, Msg msg);

// Fills the rectangle x0..x1, y0..y1 (window coordinates) with the object's background;
// an empty rectangle draws nothing.
void FillAreaBackground(KELP_Class *cl, Object *obj, LONG x0, LONG y0, LONG x1, LONG y1, LONG xOffset,
                        LONG yOffset, LONG extraWidth, LONG extraHeight);

// One tab of a tabbed title at (x, y), width by height.
void AreaDrawNose(KELP_Class *cl, Object *obj, LONG x, LONG y, LONG width, LONG height, CONST_STRPTR label, bool active,
                  bool last, LONG index);
ULONG m_Area_Draw(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_DrawBackground(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Backfill(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_CreateBitMapBuffer(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_HandleEvent(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_GoActive(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_GoInactive(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Enable(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_Disable(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_ContextMenuChoice(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_DoDrag(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_DragBegin(KELP_Class *cl, Object *obj, Msg msg);
ULONG m_Area_DragFinish(KELP_Class *cl, Object *obj, Msg msg);
// The window edge a drop at (x, y) on a root group marks: 1 top, 2 bottom, 3 left, 4 right,
// 0 none; top and bottom win where edges meet.
LONG RootgrpQueryPos(Object *obj, LONG x, LONG y);

// The data-space helpers of the object state files (stand-ins until they are built).
ULONG KELP_ImportNumber(Object *obj, Msg msg, ULONG attr);
ULONG KELP_ExportNumber(Object *obj, Msg msg, ULONG attr);

// What the Application class keeps for its objects; the stand-ins answer for an
// application that has none of it: the library's shared pool and the switch off.
APTR ApplicationPool(Object *app);
bool ApplicationBackfillCompat(Object *app);
// Non-zero when the application lets the middle button drag virtual groups.
ULONG ApplicationMiddleButtonWord(Object *app);

namespace kel::area {

inline KEL_AreaData *Data(Object *obj) { return KEL_AREADATA(obj); }
inline Object *Parent(Object *obj) { return KEL_NOTIFYDATA(obj)->nd_Parent; }
inline bool IsShown(Object *obj) { return Data(obj)->mad_Flags & KELADF_SHOWN; }
inline bool IsGroup(Object *obj) { return Data(obj)->mad_Flags & KELADF_GROUP; }
inline Object *WindowOf(Object *obj) {
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    return ri ? ri->WindowObject : nullptr;
}

// The value of configuration item n in the object's application settings; 0 when there
// is none to ask.
ULONG ConfigItem(Object *obj, ULONG item);
// KELA_Area_Frame as get answers it: "000000" with frames off, a description text for a value
// above the kinds, the number for kind 0, else the configured description of the kind (may be 0).
ULONG ResolveFrame(Object *obj, ULONG frame);
// Adds input classes to the object's handler node and hands the node to the window.
void WantInput(Object *obj, ULONG classes);
// Removes them, taking the node out of the window's list when nothing is left.
void UnwantInput(Object *obj, ULONG classes);
// Sets one attribute through the object's class with notification.
ULONG SetOne(Object *obj, ULONG attr, ULONG value);
// The pressed state without notification; a shown release-verify object follows the
// pointer only while pressed.
void TogglePressed(Object *obj, bool pressed);
// The labels of a tabbed title: the title's own array, or for a title of -1 the user-data
// words of the children.
std::vector<CONST_STRPTR> TabLabels(Object *obj);

} // namespace kel::area

#endif
